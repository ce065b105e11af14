/*
 * Builds the menu bar and the tray icon's pop-up menu as one flat list of items, each naming its
 * parent item by id, with 0 for the top entries. The list is built once and kept; MenuLayoutFor
 * hands out a filtered copy for the current run. Flags such as isDefault, radio and popupRoot are
 * set through the pointer that the item helper returns right after adding the item.
 */
#include "app/menus.h"

#include <string>

#include "core/version.h"

namespace app {
namespace {

// The web address with its access key on the first letter after the prefix ("http://www.&zandrovel.net").
std::string WithAccessKey(const std::string& address, const std::string& prefix) {
  std::string caption = address;
  const auto at = caption.find(prefix);
  caption.insert(at == std::string::npos ? 0 : at + prefix.size(), "&");
  return caption;
}

}  // namespace

const std::vector<platform::MenuItemSpec>& MenuLayout() {
  // A function-local static is built on the first call only, and the reference returned to callers
  // stays valid for the whole run.
  static const std::vector<platform::MenuItemSpec> items = [] {
    std::vector<platform::MenuItemSpec> list;
    // Each separator takes the next id from this counter, so no two separators share an id.
    int separator = core::FirstSeparator;
    auto item = [&](int id, int parent, std::string caption) {
      list.push_back({id, parent, std::move(caption)});
      // The pointer is meant for setting a flag at once only: a later push_back may move the
      // vector's storage and leave the pointer dangling.
      return &list.back();
    };
    auto line = [&](int parent) { list.push_back({separator++, parent, ""}); };

    // Parent 0 makes the item a top entry of the menu bar.
    item(core::mnuFile, 0, "&File");
    item(core::mnuChooseGame, core::mnuFile, "&Choose the game ...");
    item(core::mnuBLDownload, core::mnuFile, "&Download new blacklist_banned.cfg ...");
    item(core::mnuEditCustom, core::mnuFile, "&Edit custom.cfg in notepad ...");
    item(core::mnuUpdateBanLists, core::mnuFile, "&Update ban lists now");
    item(core::mnuExportMarks, core::mnuFile, "Export &my marks ...");
    item(core::mnuWonidLog, core::mnuFile, "&WONID log (WONIDs.txt)");
    item(core::mnuLogIDs, core::mnuWonidLog, "&Enable");
    item(core::mnuViewLogID, core::mnuWonidLog, "&View in notepad ...");
    item(core::mnuScreenshots, core::mnuFile, "&BMP screenshots made by HL");
    item(core::mnuConvert, core::mnuScreenshots, "&Convert to JPG now ...");
    item(core::mnuAutoConvert, core::mnuScreenshots, "&Autoconvert on ZV exit");
    item(core::mnuCheckLog, core::mnuFile, "ZV &log file (Zandrovel.txt)");
    item(core::mnuAutoSave, core::mnuCheckLog, "&Enabled");
    item(core::mnuViewLog, core::mnuCheckLog, "&View in notepad ...");
    item(core::mnuDeleteLog, core::mnuCheckLog, "&Delete ...");
    line(core::mnuFile);
    item(core::mnuExit, core::mnuFile, "E&xit")->isDefault = true;

    item(core::mnuOptions, 0, "&Options");
    item(core::mnuZVAC, core::mnuOptions, "&Activate Zandrovel AntiCheat ...")->isDefault = true;
    line(core::mnuOptions);
    item(core::mnuInGame, core::mnuOptions, "&In game player search");
    // The two items of this submenu get their check marks from OptionsMenuCheckMarks when the menu
    // opens.
    item(core::mnuBrowseLive, core::mnuInGame, "&Browse Blacklist-Network online search")->radio = true;
    item(core::mnuBrowsePB, core::mnuInGame, "Browse &pb_banned.cfg")->radio = true;
    item(core::mnuVote, core::mnuOptions, "Automatic &vote against first player found");
    item(core::mnuNoVote, core::mnuVote, "&No vote")->radio = true;
    item(core::mnuAutoVote, core::mnuVote, "&Simple \"vote\"")->radio = true;
    item(core::mnuAVK, core::mnuVote, "\"&admin_vote_kick\"")->radio = true;
    item(core::mnuEnterIRCData, core::mnuOptions, "I&RC settings ...");
    item(core::mnuOnlineServices, core::mnuOptions, "&Online services ...");
    item(core::mnuSteamApiKey, core::mnuOptions, "Steam Web API &key ...");
    item(core::mnuBanLists, core::mnuOptions, "Ban &lists ...");
    item(core::mnuMyMarks, core::mnuOptions, "&My marks ...");
    item(core::mnuAutoCheck, core::mnuOptions, "Check &new players by themselves");
    item(core::mnuAdvancedOptions, core::mnuOptions, "A&dvanced options (use with care) ...");
    item(core::mnuFKey, core::mnuAdvancedOptions, "&F key");
    // F3 ... F9 by their digit, F10 ... F12 by their last one: 0, 1, 2.
    for (int n = 3; n <= 12; ++n) {
      std::string caption = "F" + std::to_string(n);
      caption.insert(caption.size() - 1, "&");
      // The ids run from bindF3 for F3 to bindF3 + 9 for F12; mnuFKeyClick walks the same range to
      // set the marks. Example: n = 10 gives "F10" with the "&" inserted at index 2, so the
      // caption is "F1&0".
      item(core::bindF3 + n - 3, core::mnuFKey, caption)->radio = true;
    }
    item(core::mnuSayCommand, core::mnuAdvancedOptions, "&Choose say command ...");
    item(core::mnuProxyOptions, core::mnuAdvancedOptions, "&Proxy settings ...");
    line(core::mnuOptions);
    item(core::mnuWONID, core::mnuOptions, "&Search WONID manually ...");

    item(core::mnuHelp, 0, "&Help");
    item(core::mnuPlayersGuide, core::mnuHelp, "&Player's guide");
    item(core::mnuForum, core::mnuHelp, "&FAQ / Online forum (german)")->isDefault = true;
    // The web captions come from the address constants, so a changed address changes the caption
    // and its access key along with it.
    item(core::mnuZV, core::mnuHelp, WithAccessKey(core::HomePage, "www."));
    line(core::mnuHelp);
    item(core::mnuBN, core::mnuHelp, WithAccessKey(core::BnPage, "www."));
    item(core::mnuRegister, core::mnuHelp, "&Register free ...");
    item(core::mnuEnterReg, core::mnuHelp, "&Enter registration data ...");
    line(core::mnuHelp);
    item(core::mnuAbout, core::mnuHelp, "&About ...");

    // The root of the tray icon's pop-up menu has an empty caption; the items below it make up
    // that menu.
    item(core::mnuContext, 0, "")->popupRoot = true;
    // Its caption is set each time the menu opens: ShowMainWindowCaption or HideMainWindowCaption.
    item(core::mnuAction, core::mnuContext, "Action")->isDefault = true;
    line(core::mnuContext);
    item(core::mnuTrayForum, core::mnuContext, "&FAQ / Online forum (german)");
    item(core::mnuTrayZV, core::mnuContext, WithAccessKey(core::HomePage, "www."));
    item(core::mnuTrayBN, core::mnuContext, WithAccessKey(core::BnPage, "www."));
    line(core::mnuContext);
    item(core::mnuTrayWONID, core::mnuContext, "Search &WONID manually ...");
    item(core::mnuTrayConvert, core::mnuContext, "&Convert screenshots ...");
    line(core::mnuContext);
    item(core::mnuTrayExit, core::mnuContext, "E&xit");
    return list;
  }();
  return items;
}

// Every call returns a fresh copy, so the shared layout built above never changes.
std::vector<platform::MenuItemSpec> MenuLayoutFor(bool foundThroughSteam) {
  std::vector<platform::MenuItemSpec> items;
  for (const auto& item : MenuLayout())
    if (item.id != core::mnuChooseGame || foundThroughSteam) items.push_back(item);
  return items;
}

}  // namespace app
