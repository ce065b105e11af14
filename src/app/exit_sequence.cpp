// Closing the main window: the exit sequence, in its fixed order, and the release of what the window owns.
#include "anticheat/anticheat_state.h"
#include "app/main_form.h"
#include "console/dump_files.h"
#include "convert/screenshot_conversion.h"
#include "core/options.h"
#include "core/settings.h"
#include "game/autoexec.h"
#include "game/game_script.h"
#include "game/out_file.h"
#include "irc/irc_relay.h"
#include "online/http_client.h"
#include "platform/files.h"

namespace app {

void MainForm::FormClose() {
  host.RemoveTrayIcon();
  for (core::Timer* timer : {&tmrScreen, &tmrConnect, &tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin})
    timer->SetEnabled(false);
  // A running upload session uses objects the window frees when it is destroyed: end it now.
  anticheat::StopUploadSession();
  core::SaveSettings(host, core::S());
  for (const char* name : {game::OutFileName, game::GameScriptName, console::TakenDumpName})
    platform::files::Delete(name);
  game::AdaptAutoexec(false);
  if (core::G().OptCmdMenu) game::RestoreCommandMenu();
  irc::Relay().Close();  // the Ident server stops; a connected client quits and disconnects
  online::HTTP().Close();
  if (core::S().AutoConvert) convert::ConvertScreenshots(convert::ScreenshotDir);
}

void MainForm::FormDestroy() { anticheat::ReleaseCaptureObjects(); }

}  // namespace app
