/*
 * Dispatches the main window's events: timer ticks, folder-change news, menu openings, menu
 * commands and tray-icon mouse messages. Each entry point holds a Running guard and does nothing
 * once a close has begun. Opening a menu first sets its items' enabled and check states, from
 * files on disk and from the settings. Commands go by menu id to handlers in other modules, and
 * the F-key binding ids map to key numbers. Minimising hides the window only while the tray icon
 * is shown, and a missing icon brings the window back.
 */
#include "app/main_form.h"

#include "anticheat/activation.h"
#include "anticheat/capture.h"
#include "app/about_box.h"
#include "app/menu_marks.h"
#include "app/menus.h"
#include "app/steam_start.h"
#include "checks/ban_lists.h"
#include "checks/check_report.h"
#include "checks/list_search.h"
#include "checks/manual_search.h"
#include "checks/wonid_log.h"
#include "console/auto_check.h"
#include "console/dump_watch.h"
#include "console/poller.h"
#include "convert/screenshot_conversion.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/version.h"
#include "game/game_script.h"
#include "game/out_file.h"
#include "irc/irc_relay.h"
#include "irc/settings_dialogs.h"
#include "online/blacklist_download.h"
#include "online/browse_menu.h"
#include "online/services_dialog.h"
#include "online/update_check.h"
#include "platform/files.h"

namespace app {
namespace files = platform::files;

namespace {

// These are compared against the mouse message that the tray icon hands to OnTrayMessage.
constexpr std::uint32_t kLeftButtonDown = 0x0201;
constexpr std::uint32_t kRightButtonDown = 0x0204;
constexpr std::uint32_t kLeftButtonDoubleClick = 0x0203;

}  // namespace

void MainForm::OnTimer(platform::TimerId id) {
  // The guard counts this handler in running_. A close asked for while it runs, for example from a
  // dialog's message loop, is refused by OnCloseRequest and asked for again when the count drops
  // back to zero.
  Running running(*this);
  if (core::Closing()) return;  // a close is pending: no new work
  switch (id) {
    case platform::TimerId::CondumpCheck:
      console::tmrCondumpCheckTimer();
      break;
    case platform::TimerId::UpdateCheck:
      // The update check runs once, a second after start, or after the start-up question has been answered:
      // the timer stays on until then.
      if (startupQuestionOpen) break;
      // The timer is turned off before the check runs, so it fires the check only once.
      tmrUpdateCheck.SetEnabled(false);
      online::CheckForUpdate();
      break;
    case platform::TimerId::Join:
      irc::Relay().tmrJoinTimer();
      break;
    case platform::TimerId::Screen:
      anticheat::tmrScreenTimer();
      break;
    case platform::TimerId::Connect:
      anticheat::tmrConnectTimer();
      break;
    case platform::TimerId::DumpRetry:
      console::tmrDumpRetryTimer();
      break;
    case platform::TimerId::BanLists:
      checks::tmrBanListsTimer();
      break;
    case platform::TimerId::LatePress:
      game::tmrLatePressTimer();
      break;
    case platform::TimerId::AutoCheck:
      console::tmrAutoCheckTimer();
      break;
    // Ticks from any other timer id are ignored.
    default:
      break;
  }
}

void MainForm::OnFolderChange() {
  Running running(*this);
  if (core::Closing()) return;  // a close is pending: no new work
  // Both handlers run on each news message, since the message does not say which watch posted it.
  console::OnDumpFolderChange();
  console::OnGameLogFolderChange();  // both watches post the same news message
}

void MainForm::OnMenuOpen(int id) {
  Running running(*this);
  if (core::Closing()) return;  // a close is pending: no new work
  if (id == core::mnuFile) mnuFileClick();
  if (id == core::mnuOptions) mnuOptionsClick();
  if (id == core::mnuFKey) mnuFKeyClick();
}

void MainForm::mnuFileClick() {
  // One file check serves both log items: they are enabled only while the log exists, and neither
  // is ever checked.
  const bool log = files::Exists(checks::CheckLogName);
  core::TheMenus().SetMenuItemState(core::mnuViewLog, log, false);
  core::TheMenus().SetMenuItemState(core::mnuDeleteLog, log, false);
  core::TheMenus().SetMenuItemState(core::mnuViewLogID, files::Exists(checks::WonidLogName), false);
  core::TheMenus().SetMenuItemState(core::mnuEditCustom, files::Exists(checks::CustomFileName), false);
  // These items are always enabled; only their check marks follow the settings.
  const FileMenuMarks marks = FileMenuCheckMarks(core::S());
  core::TheMenus().SetMenuItemState(core::mnuAutoSave, true, marks.mnuAutoSave);
  core::TheMenus().SetMenuItemState(core::mnuAutoConvert, true, marks.mnuAutoConvert);
  core::TheMenus().SetMenuItemState(core::mnuLogIDs, true, marks.mnuLogIDs);
}

void MainForm::mnuOptionsClick() {
  const OptionsMenuMarks marks = OptionsMenuCheckMarks(core::S());
  core::TheMenus().SetMenuItemState(core::mnuBrowsePB, true, marks.mnuBrowsePB);
  core::TheMenus().SetMenuItemState(core::mnuBrowseLive, true, marks.mnuBrowseLive);
  core::TheMenus().SetMenuItemState(core::mnuNoVote, true, marks.mnuNoVote);
  core::TheMenus().SetMenuItemState(core::mnuAutoVote, true, marks.mnuAutoVote);
  core::TheMenus().SetMenuItemState(core::mnuAVK, true, marks.mnuAVK);
  core::TheMenus().SetMenuItemState(core::mnuZVAC, true, marks.mnuZVAC);
  core::TheMenus().SetMenuItemState(core::mnuAutoCheck, true, marks.mnuAutoCheck);
}

void MainForm::mnuDeleteLogClick() {
  // Only Yes deletes the log; any other answer leaves it in place.
  if (core::TheMessageBoxes().MessageBox("Really delete logfile ?", "Delete logfile", platform::MsgButtons::YesNo,
                                         platform::MsgIcon::None) == platform::MsgResult::Yes)
    files::Delete(checks::CheckLogName);
}

void MainForm::mnuAboutClick() { core::TheDialogs().ShowAboutBox(AboutText()); }

void MainForm::mnuChooseGameClick() {
  const std::string current = core::G().SteamModDir;
  if (current.empty()) return;  // offered only in a run found through Steam
  const std::string chosen = ChooseAnotherSteamGame(current);
  // The chooser handled window messages: a close that came meanwhile is not turned into a restart.
  if (chosen.empty() || core::Closing()) return;
  // The chosen directory is kept before the close is asked for, so the close handling can find it.
  restartModDir_ = chosen;
  core::TheMainWindow().CloseMainWindow();
}

void MainForm::ShowApp() { core::TheMainWindow().ShowMainWindow(); }

void MainForm::HideApp() { core::TheMainWindow().HideMainWindow(); }

// Minimising hides the window into the notification area. While the icon is missing (it is still being
// tried again) a hidden window could not be reached at all: the window then stays on the taskbar.
bool MainForm::OnMinimize() {
  if (!core::TheTray().TrayIconShown()) return false;
  HideApp();
  return true;
}

void MainForm::FormHide() {
  // A hidden window also loses its taskbar button, and its working set is trimmed while it is out
  // of sight.
  core::TheMainWindow().HideTaskbarButton();
  core::TheProcess().TrimWorkingSet();
}

void MainForm::mnuActionClick() {
  // The same item toggles in both directions, going by the current visibility.
  if (core::TheMainWindow().IsMainWindowVisible()) {
    HideApp();
  } else {
    ShowApp();
  }
}

void MainForm::OnTrayMessage(std::uint32_t mouseMessage) {
  Running running(*this);
  if (core::Closing()) return;
  TaskbarEvent(mouseMessage);
}

// The icon is tried again all the while; until it is back, the window is the way in.
void MainForm::OnTrayIconMissing() {
  // Nothing is logged again while the window is already visible, so repeated reports of a missing
  // icon do not pile up.
  if (core::Closing() || core::TheMainWindow().IsMainWindowVisible()) return;
  core::LogLine("ERROR: Could not add the tray icon !");
  ShowApp();
}

void MainForm::TaskbarEvent(std::uint32_t mouseMessage) {
  // A double click toggles the window. A single press of either button first sets the Action
  // item's caption to match the window's current visibility, then pops up the tray menu.
  if (mouseMessage == kLeftButtonDoubleClick) {
    mnuActionClick();
  } else if (mouseMessage == kRightButtonDown || mouseMessage == kLeftButtonDown) {
    core::TheMenus().SetMenuCaption(
        core::mnuAction, core::TheMainWindow().IsMainWindowVisible() ? HideMainWindowCaption : ShowMainWindowCaption);
    core::TheTray().PopupTrayMenu();
  }
}

void MainForm::OnMenuCommand(int id) {
  Running running(*this);
  if (core::Closing()) return;  // a close is pending: no new work
  core::Settings& s = core::S();
  switch (id) {
    case core::mnuExit:
    case core::mnuTrayExit:
      // Both exit items only ask for a close; the exit sequence runs from the close handling,
      // after every running handler has ended.
      core::TheMainWindow().CloseMainWindow();
      break;
    case core::mnuEditCustom:
      core::OpenWithShell("open", "notepad", checks::CustomFileName);
      break;
    case core::mnuViewLog:
      core::OpenWithShell("", "notepad", checks::CheckLogName);
      break;
    case core::mnuViewLogID:
      core::OpenWithShell("", "notepad", checks::WonidLogName);
      break;
    case core::mnuDeleteLog:
      mnuDeleteLogClick();
      break;
    case core::mnuZV:
    case core::mnuTrayZV:
      core::OpenWithShell("", core::HomePage, "");
      break;
    case core::mnuBN:
    case core::mnuTrayBN:
      core::OpenWithShell("", core::BnPage, "");
      break;
    case core::mnuForum:
    case core::mnuTrayForum:
      core::OpenWithShell("", core::ForumPage, "");
      break;
    case core::mnuPlayersGuide:
      mnuPlayersGuideClick();
      break;
    case core::mnuAbout:
      mnuAboutClick();
      break;
    case core::mnuAction:
      mnuActionClick();
      break;
    case core::mnuAutoSave:
      app::mnuAutoSaveClick(s);
      break;
    case core::mnuAutoConvert:
      app::mnuAutoConvertClick(s);
      break;
    case core::mnuLogIDs:
      app::mnuLogIDsClick(s);
      break;
    case core::mnuNoVote:
      app::mnuNoVoteClick(s);
      break;
    case core::mnuAutoVote:
      app::mnuAutoVoteClick(s);
      break;
    case core::mnuAVK:
      app::mnuAVKClick(s);
      break;
    case core::mnuAutoCheck:
      app::mnuAutoCheckClick(s);
      // The switch is announced after the setting has been toggled, so the auto check follows the
      // new value.
      console::AutoCheckSwitched();
      break;
    case core::mnuZVAC:
      anticheat::mnuZVACClick();
      break;
    case core::mnuEnterIRCData:
      irc::mnuEnterIRCDataClick();
      break;
    case core::mnuOnlineServices:
      online::mnuOnlineServicesClick();
      break;
    case core::mnuSteamApiKey:
      online::mnuSteamApiKeyClick();
      break;
    case core::mnuBanLists:
      mnuBanListsClick();
      break;
    case core::mnuMyMarks:
      mnuMyMarksClick();
      break;
    case core::mnuExportMarks:
      mnuExportMarksClick();
      break;
    case core::mnuChooseGame:
      mnuChooseGameClick();
      break;
    case core::mnuUpdateBanLists:
      checks::UpdateBanListsNow(s.BanLists);
      break;
    case core::mnuProxyOptions:
      irc::mnuProxyOptionsClick();
      break;
    case core::mnuSayCommand:
      irc::mnuSayCommandClick();
      break;
    case core::mnuConvert:
    case core::mnuTrayConvert:
      mnuConvertClick();
      break;
    case core::mnuWONID:
    case core::mnuTrayWONID:
      mnuWONIDClick();
      break;
    case core::mnuBLDownload:
      mnuBLDownloadClick();
      break;
    case core::mnuBrowsePB:
      online::mnuBrowsePBClick();
      break;
    case core::mnuBrowseLive:
      online::mnuBrowseLiveClick();
      break;
    case core::mnuRegister:
      online::mnuRegisterClick();
      break;
    case core::mnuEnterReg:
      online::mnuEnterRegClick();
      break;
    default:
      // With the ids in order, bindF3 gives key 3 and bindF12 gives key 12; ids outside that range
      // are ignored.
      if (id >= core::bindF3 && id <= core::bindF12) bindFKeyClick(id - core::bindF3 + 3);
      break;
  }
}

}  // namespace app
