// Closing the main window: the exit sequence, in its fixed order, and the release of what the window owns.
#include "anticheat/anticheat_state.h"
#include "app/main_form.h"
#include "checks/ban_lists.h"
#include "console/auto_check.h"
#include "console/dump_files.h"
#include "console/dump_watch.h"
#include "convert/screenshot_conversion.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/system.h"
#include "game/autoexec.h"
#include "game/game_script.h"
#include "game/out_file.h"
#include "irc/irc_relay.h"
#include "online/http_client.h"
#include "platform/files.h"

namespace app {

MainForm::Running::Running(MainForm& form) : form_(form) { ++form_.running_; }

MainForm::Running::~Running() {
  if (--form_.running_ == 0 && core::Closing() && !form_.exitRun_) core::TheMainWindow().CloseMainWindow();
}

bool MainForm::OnCloseRequest() {
  core::BeginClosing();
  if (running_ > 0 || exitRun_) return false;
  FormClose();
  return true;
}

void MainForm::OnEndSession() {
  core::BeginSessionEnd();
  if (!exitRun_) FormClose();
}

void MainForm::FormClose() {
  exitRun_ = true;
  core::BeginClosing();
  core::TheTray().RemoveTrayIcon();
  for (core::Timer* timer :
       {&tmrScreen, &tmrConnect, &tmrCondumpCheck, &tmrDumpRetry, &tmrUpdateCheck, &tmrJoin, &tmrBanLists, &tmrLatePress})
    timer->SetEnabled(false);
  console::StopAutoCheck();  // its timer stops and its watch's thread is joined
  // A fetch under way ends at once; a copy is put in place whole or not at all.
  checks::StopBanLists();
  console::StopDumpWatch();  // its thread is joined while the window it posts to still exists
  core::SaveSettings(core::TheUserStore(), core::S());
  for (const char* name : {game::OutFileName, game::GameScriptName, console::TakenDumpName}) {
    platform::files::ClearAttributes(name);
    platform::files::Delete(name);
  }
  game::AdaptAutoexec(false);
  if (core::G().OptCmdMenu) game::RestoreCommandMenu();
  // A running upload session uses objects the window frees when it is destroyed: end it now. It comes after
  // the game's files, which must be back before anything waits for a network peer (the session may end
  // with the Windows session).
  anticheat::StopUploadSession();
  irc::Relay().Close();  // the Ident server stops; a connected client quits and disconnects
  online::HTTP().Close();
  // Converting may take long and ask questions: not while Windows ends the session.
  if (core::S().AutoConvert && !core::SessionEnding()) convert::ConvertScreenshots(convert::ScreenshotDir);
}

void MainForm::FormDestroy() { anticheat::ReleaseCaptureObjects(); }

}  // namespace app
