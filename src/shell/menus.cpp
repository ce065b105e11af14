/*
 * Builds the complete menu description once, as a flat list in which every item names its parent
 * by identifier and top-level menus use parent 0. Each parent is listed before its children, and
 * every call returns the same list.
 */
#include "shell/menus.h"

#include <string>

#include "shell/version.h"

namespace shell {

const std::vector<platform::MenuItemSpec>& MenuLayout() {
  // A function-local static filled by an immediately invoked lambda, so the list is built on the
  // first call only and later calls get a reference to it.
  static const std::vector<platform::MenuItemSpec> items = [] {
    std::vector<platform::MenuItemSpec> list;
    // Separators take identifiers counting up from FirstSeparator; the eight lines below use 1900
    // to 1907.
    int separator = FirstSeparator;
    // Returns a pointer to the item just added so a flag can be set on it; the pointer must be
    // used before the next push_back, which may move the vector's storage.
    auto item = [&](int id, int parent, std::string caption) {
      list.push_back({id, parent, std::move(caption)});
      return &list.back();
    };
    auto line = [&](int parent) { list.push_back({separator++, parent, ""}); };

    item(mnuFile, 0, "File");
    item(mnuBLDownload, mnuFile, "Download new blacklist_banned.cfg ...");
    item(mnuEditCustom, mnuFile, "Edit custom.cfg in notepad ...");
    item(WONIDlog1, mnuFile, "WONID log (WONIDs.txt)");
    item(mnuLogIDs, WONIDlog1, "Enable");
    item(mnuViewLogID, WONIDlog1, "View in notepad ...");
    item(BMPscreenshotsmadebyHL1, mnuFile, "BMP screenshots made by HL");
    item(mnuConvert, BMPscreenshotsmadebyHL1, "Convert to JPG now ...");
    item(mnuAutoConvert, BMPscreenshotsmadebyHL1, "Autoconvert on ZV exit");
    item(ZVlogfile1, mnuFile, "ZV log file (Zandrovel.txt)");
    item(mnuAutoSave, ZVlogfile1, "Enabled");
    item(mnuViewLog, ZVlogfile1, "View in notepad ...");
    item(mnuDeleteLog, ZVlogfile1, "Delete ...");
    line(mnuFile);
    item(mnuExit, mnuFile, "Exit")->isDefault = true;

    item(mnuOptions, 0, "Options");
    item(mnuZVAC, mnuOptions, "Activate Zandrovel AntiCheat ...")->isDefault = true;
    line(mnuOptions);
    item(mnuInGame, mnuOptions, "In game player search");
    item(mnuBrowseLive, mnuInGame, "Browse Blacklist-Network online search")->radio = true;
    item(mnuBrowsePB, mnuInGame, "Browse pb_banned.cfg")->radio = true;
    item(mnuVote, mnuOptions, "Automatic vote against first player found");
    item(mnuNoVote, mnuVote, "No vote")->radio = true;
    item(mnuAutoVote, mnuVote, "Simple \"vote\"")->radio = true;
    item(mnuAVK, mnuVote, "\"admin_vote_kick\"")->radio = true;
    item(mnuEnterIRCData, mnuOptions, "IRC settings ...");
    item(mnuAdvancedOptions, mnuOptions, "Advanced options (use with care) ...");
    item(mnuFKey, mnuAdvancedOptions, "F key");
    // Maps n from 3 to 12 onto consecutive identifiers: n = 3 gives bindF3, and n = 12 gives
    // bindF3 + 9, which is bindF12.
    for (int n = 3; n <= 12; ++n) item(bindF3 + n - 3, mnuFKey, "F" + std::to_string(n))->radio = true;
    item(Choosesaycomman1, mnuAdvancedOptions, "Choose say command ...");
    item(Proxyoptions1, mnuAdvancedOptions, "Proxy settings ...");
    line(mnuOptions);
    item(mnuWONID, mnuOptions, "Search WONID manually ...");

    item(mnuHelp, 0, "Help");
    item(mnuForum, mnuHelp, "FAQ / Online forum (german)")->isDefault = true;
    item(mnuZV, mnuHelp, HomePage);
    line(mnuHelp);
    item(mnuBN, mnuHelp, BnPage);
    item(mnuRegister, mnuHelp, "Register free ...");
    item(mnuEnterReg, mnuHelp, "Enter registration data ...");
    line(mnuHelp);
    item(mnuAbout, mnuHelp, "About ...");

    // The pop-up root has no caption; popupRoot sets it apart from the menu bar's top-level items,
    // which also have parent 0.
    item(mnuContext, 0, "")->popupRoot = true;
    item(mnuAction, mnuContext, "Action")->isDefault = true;
    line(mnuContext);
    item(mnuForum1, mnuContext, "FAQ / Online forum (german)");
    item(mnuZV1, mnuContext, HomePage);
    item(mnuBN1, mnuContext, BnPage);
    line(mnuContext);
    item(mnuWONID1, mnuContext, "Search WONID manually ...");
    item(mnuConvert1, mnuContext, "Convert screenshots ...");
    line(mnuContext);
    item(mnuExit1, mnuContext, "Exit");
    return list;
  }();
  return items;
}

}  // namespace shell
