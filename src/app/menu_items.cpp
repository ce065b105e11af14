// The menu items whose work a part of the program does: the window disables the item while it runs, so
// that a second click cannot start the same work inside the first one's waits.
#include "app/main_form.h"
#include "checks/list_search.h"
#include "checks/manual_search.h"
#include "convert/screenshot_conversion.h"
#include "core/menu_ids.h"
#include "core/settings.h"
#include "game/game_script.h"
#include "online/blacklist_download.h"

namespace app {

std::optional<int> CheckedFKey(int fkey) {
  if (fkey < 3 || fkey > 12) return std::nullopt;
  return fkey;
}

void MainForm::mnuFKeyClick() {
  const auto checked = CheckedFKey(core::S().FKey);
  for (int n = 3; n <= 12; ++n) host.SetMenuItemState(core::bindF3 + n - 3, true, checked == n);
}

void MainForm::bindFKeyClick(int n) { game::WriteGameScript(n); }

void MainForm::mnuConvertClick() {
  host.SetMenuItemState(core::mnuConvert, false, false);
  if (host.MessageBox("Zandrovel will now convert all your ingame screenshots into JPG format. Continue ?",
                      "Convert Screenshots", platform::MsgButtons::YesNo,
                      platform::MsgIcon::None) == platform::MsgResult::Yes)
    convert::ConvertScreenshots(convert::ScreenshotDir);
  host.SetMenuItemState(core::mnuConvert, true, false);
}

void MainForm::mnuBLDownloadClick() {
  host.SetMenuItemState(core::mnuBLDownload, false, false);
  if (online::DownloadBlacklist()) checks::CountBlacklistEntries();
  host.SetMenuItemState(core::mnuBLDownload, true, false);
}

void MainForm::mnuWONIDClick() {
  // A second search from the icon's menu while the dialog or the result is open would overlap the first.
  if (searchOpen_) return;
  searchOpen_ = true;
  host.SetMenuItemState(core::mnuWONID, false, false);
  if (auto typed = host.ShowSearchDialog()) checks::ManualSearch(host, *typed);
  host.SetMenuItemState(core::mnuWONID, true, false);
  searchOpen_ = false;
}

}  // namespace app
