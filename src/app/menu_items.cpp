// The menu items whose work a part of the program does: the window disables the item while it runs, so
// that a second click cannot start the same work inside the first one's waits.
#include <ctime>

#include "app/main_form.h"
#include "checks/ban_lists.h"
#include "checks/list_search.h"
#include "checks/marks.h"
#include "checks/manual_search.h"
#include "convert/screenshot_conversion.h"
#include "core/menu_ids.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/system.h"
#include "core/text.h"
#include "core/version.h"
#include "game/game_script.h"
#include "online/blacklist_download.h"
#include "platform/files.h"

namespace app {

std::optional<int> CheckedFKey(int fkey) {
  if (fkey < 3 || fkey > 12) return std::nullopt;
  return fkey;
}

void MainForm::mnuFKeyClick() {
  const auto checked = CheckedFKey(core::S().FKey);
  for (int n = 3; n <= 12; ++n) core::TheMenus().SetMenuItemState(core::bindF3 + n - 3, true, checked == n);
}

void MainForm::bindFKeyClick(int n) { game::WriteGameScript(n); }

void MainForm::mnuConvertClick() {
  core::TheMenus().SetMenuItemState(core::mnuConvert, false, false);
  if (core::TheMessageBoxes().MessageBox(
          "Zandrovel will now convert all your ingame screenshots into JPG format. Continue ?", "Convert Screenshots",
          platform::MsgButtons::YesNo, platform::MsgIcon::None) == platform::MsgResult::Yes)
    convert::ConvertScreenshots(convert::ScreenshotDir);
  core::TheMenus().SetMenuItemState(core::mnuConvert, true, false);
}

// Options, "Ban lists ...": the player's lists; OK takes his edits (a removed list's copy goes with it).
void MainForm::mnuBanListsClick() {
  const auto edited = core::TheDialogs().ShowBanListsDialog(core::S().BanLists, checks::BanListsDialogActions());
  // The dialog handles window messages: a close may have come meanwhile, and then nothing changes.
  if (!edited || core::Closing()) return;
  checks::ApplyBanListsDialog(*edited);
}

// Options, "My marks ...": the marks with Remove; OK removes them from marks.json (read again first).
void MainForm::mnuMyMarksClick() {
  const std::vector<checks::Mark> marks = checks::MS().marks;
  std::vector<platform::MarkRow> rows;
  for (const checks::Mark& mark : marks) {
    char date[32] = "";
    const std::time_t when = static_cast<std::time_t>(mark.time);
    if (const std::tm* local = std::localtime(&when)) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", local);
    rows.push_back({mark.name, checks::MarkDisplayId(mark), mark.verdict, mark.note, date});
  }
  const auto removed = core::TheDialogs().ShowMarksDialog(rows);
  if (!removed || removed->empty() || core::Closing()) return;
  std::vector<std::string> keys;
  for (std::size_t at : *removed)
    if (at < marks.size()) keys.push_back(marks[at].id);
  if (!checks::RemoveMarks(keys)) core::LogLine("ERROR while writing marks.json !");
}

// File, "Export my marks ...": the cheater and suspicious marks as a JSON player list that others add as a
// ban list by address.
void MainForm::mnuExportMarksClick() {
  const auto path = core::TheDialogs().ShowSaveFileDialog("Export my marks", "my-marks.json", "JSON player list (*.json)",
                                                          "*.json");
  if (!path || core::Closing()) return;
  if (checks::ExportMarks(*path)) {
    core::LogLine("Marks exported to " + *path + ".");
  } else {
    core::LogLine("ERROR while writing " + *path + " !");
  }
}

// Help, "Player's guide": the guide the release zip puts beside the program, else the home page.
void MainForm::mnuPlayersGuideClick() {
  constexpr const char* PlayersGuideFileName = "README.txt";
  const std::string guide = core::DirectoryOf(core::G().ExePath) + PlayersGuideFileName;
  core::OpenWithShell("", platform::files::Exists(guide) ? guide : std::string(core::HomePage), "");
}

void MainForm::mnuBLDownloadClick() {
  core::TheMenus().SetMenuItemState(core::mnuBLDownload, false, false);
  if (online::DownloadBlacklist()) checks::CountBlacklistEntries();
  core::TheMenus().SetMenuItemState(core::mnuBLDownload, true, false);
}

void MainForm::mnuWONIDClick() {
  // A second search from the icon's menu while the dialog or the result is open would overlap the first.
  if (searchOpen_) return;
  searchOpen_ = true;
  core::TheMenus().SetMenuItemState(core::mnuWONID, false, false);
  if (auto typed = core::TheDialogs().ShowSearchDialog()) checks::ManualSearch(*typed);
  core::TheMenus().SetMenuItemState(core::mnuWONID, true, false);
  searchOpen_ = false;
}

}  // namespace app
