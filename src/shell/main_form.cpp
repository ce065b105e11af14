#include "shell/main_form.h"

#include "anticheat/activation.h"
#include "anticheat/capture.h"
#include "convert/screenshot_conversion.h"
#include "dump/check_report.h"
#include "dump/list_search.h"
#include "dump/manual_search.h"
#include "dump/poller.h"
#include "dump/wonid_log.h"
#include "game/game_script.h"
#include "online/blacklist_download.h"
#include "online/browse_menu.h"
#include "online/irc_relay.h"
#include "online/settings_dialogs.h"
#include "online/update_check.h"
#include "platform/files.h"
#include "shell/about_box.h"
#include "shell/menu_marks.h"
#include "shell/menus.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/version.h"

namespace shell {
namespace files = platform::files;

namespace {

constexpr std::uint32_t kLeftButtonDown = 0x0201;
constexpr std::uint32_t kRightButtonDown = 0x0204;
constexpr std::uint32_t kLeftButtonDoubleClick = 0x0203;

}  // namespace

MainForm::MainForm(platform::Host& h) : host(h) {
  for (Timer* timer : {&tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin, &tmrScreen, &tmrConnect}) timer->Attach(&host);
}

void MainForm::SetCaption(const std::string& caption) { host.SetMainCaption(caption); }

void MainForm::OnTimer(platform::TimerId id) {
  switch (id) {
    case platform::TimerId::CondumpCheck:
      dump::tmrCondumpCheckTimer(*this);
      break;
    case platform::TimerId::UpdateCheck:
      // The update check runs once, a second after start.
      tmrUpdateCheck.SetEnabled(false);
      online::CheckForUpdate(*this);
      break;
    case platform::TimerId::Join:
      online::Relay().tmrJoinTimer();
      break;
    case platform::TimerId::Screen:
      anticheat::tmrScreenTimer(*this);
      break;
    case platform::TimerId::Connect:
      anticheat::tmrConnectTimer(*this);
      break;
    default:
      break;
  }
}

void MainForm::OnMenuOpen(int id) {
  if (id == mnuFile) mnuFileClick();
  if (id == mnuOptions) mnuOptionsClick();
  if (id == mnuFKey) {
    const auto checked = game::mnuFKeyClick(S().FKey);
    for (int n = 3; n <= 12; ++n) host.SetMenuItemState(bindF3 + n - 3, true, checked == n);
  }
}

void MainForm::mnuFileClick() {
  const bool log = files::Exists(dump::CheckLogName);
  host.SetMenuItemState(mnuViewLog, log, false);
  host.SetMenuItemState(mnuDeleteLog, log, false);
  host.SetMenuItemState(mnuViewLogID, files::Exists(dump::WonidLogName), false);
  host.SetMenuItemState(mnuEditCustom, files::Exists(dump::CustomFileName), false);
  const FileMenuMarks marks = FileMenuCheckMarks(S());
  host.SetMenuItemState(mnuAutoSave, true, marks.mnuAutoSave);
  host.SetMenuItemState(mnuAutoConvert, true, marks.mnuAutoConvert);
  host.SetMenuItemState(mnuLogIDs, true, marks.mnuLogIDs);
}

void MainForm::mnuOptionsClick() {
  const OptionsMenuMarks marks = OptionsMenuCheckMarks(S());
  host.SetMenuItemState(mnuBrowsePB, true, marks.mnuBrowsePB);
  host.SetMenuItemState(mnuBrowseLive, true, marks.mnuBrowseLive);
  host.SetMenuItemState(mnuNoVote, true, marks.mnuNoVote);
  host.SetMenuItemState(mnuAutoVote, true, marks.mnuAutoVote);
  host.SetMenuItemState(mnuAVK, true, marks.mnuAVK);
  host.SetMenuItemState(mnuZVAC, true, marks.mnuZVAC);
}

void MainForm::mnuDeleteLogClick() {
  if (host.MessageBox("Really delete logfile ?", "Delete logfile", platform::MsgButtons::YesNo,
                      platform::MsgIcon::None) == platform::MsgResult::Yes)
    files::Delete(dump::CheckLogName);
}

void MainForm::mnuAboutClick() { host.ShowAboutBox(AboutText()); }

void MainForm::ShowApp() { host.ShowMainWindow(); }

void MainForm::HideApp() { host.HideMainWindow(); }

void MainForm::FormHide() {
  host.HideTaskbarButton();
  host.TrimWorkingSet();
}

void MainForm::mnuActionClick() {
  if (host.IsMainWindowVisible()) {
    HideApp();
  } else {
    ShowApp();
  }
}

void MainForm::OnTrayMessage(std::uint32_t mouseMessage) { TaskbarEvent(mouseMessage); }

void MainForm::TaskbarEvent(std::uint32_t mouseMessage) {
  if (mouseMessage == kLeftButtonDoubleClick) {
    mnuActionClick();
  } else if (mouseMessage == kRightButtonDown || mouseMessage == kLeftButtonDown) {
    host.SetMenuCaption(mnuAction, host.IsMainWindowVisible() ? "Hide main window" : "Show main window");
    host.PopupTrayMenu();
  }
}

void MainForm::OnMenuCommand(int id) {
  Settings& s = S();
  switch (id) {
    case mnuExit:
    case mnuExit1:
      host.CloseMainWindow();
      break;
    case mnuEditCustom:
      host.ShellOpen("open", "notepad", dump::CustomFileName);
      break;
    case mnuViewLog:
      host.ShellOpen("", "notepad", dump::CheckLogName);
      break;
    case mnuViewLogID:
      host.ShellOpen("", "notepad", dump::WonidLogName);
      break;
    case mnuDeleteLog:
      mnuDeleteLogClick();
      break;
    case mnuZV:
    case mnuZV1:
      host.ShellOpen("", HomePage, "");
      break;
    case mnuBN:
    case mnuBN1:
      host.ShellOpen("", BnPage, "");
      break;
    case mnuForum:
    case mnuForum1:
      host.ShellOpen("", ForumPage, "");
      break;
    case mnuAbout:
      mnuAboutClick();
      break;
    case mnuAction:
      mnuActionClick();
      break;
    case mnuAutoSave:
      shell::mnuAutoSaveClick(s);
      break;
    case mnuAutoConvert:
      shell::mnuAutoConvertClick(s);
      break;
    case mnuLogIDs:
      shell::mnuLogIDsClick(s);
      break;
    case mnuNoVote:
      shell::mnuNoVoteClick(s);
      break;
    case mnuAutoVote:
      shell::mnuAutoVoteClick(s);
      break;
    case mnuAVK:
      shell::mnuAVKClick(s);
      break;
    case mnuZVAC:
      anticheat::mnuZVACClick(*this);
      break;
    case mnuEnterIRCData:
      online::mnuEnterIRCDataClick(host);
      break;
    case Proxyoptions1:
      online::Proxyoptions1Click(host);
      break;
    case Choosesaycomman1:
      online::Choosesaycomman1Click(host);
      break;
    case mnuConvert:
    case mnuConvert1:
      convert::mnuConvertClick(*this);
      break;
    case mnuWONID:
    case mnuWONID1:
      dump::mnuWONIDClick(*this);
      break;
    case mnuBLDownload:
      online::mnuBLDownloadClick(host);
      break;
    case mnuBrowsePB:
      online::mnuBrowsePBClick();
      break;
    case mnuBrowseLive:
      online::mnuBrowseLiveClick(host);
      break;
    case mnuRegister:
      online::mnuRegisterClick(host);
      break;
    case mnuEnterReg:
      online::mnuEnterRegClick(host);
      break;
    default:
      if (id >= bindF3 && id <= bindF12) game::bindFKeyClick(id - bindF3 + 3);
      break;
  }
}

}  // namespace shell
