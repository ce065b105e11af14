// Closing the main window: the exit sequence, in its fixed order, and the release of what the window owns.
#include "anticheat/anticheat_state.h"
#include "convert/screenshot_conversion.h"
#include "dump/dump_state.h"
#include "game/autoexec.h"
#include "game/game_script.h"
#include "game/out_file.h"
#include "online/http_client.h"
#include "online/irc_relay.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "shell/main_form.h"
#include "shell/settings.h"

namespace shell {

void MainForm::FormClose() {
  host.RemoveTrayIcon();
  for (Timer* timer : {&tmrScreen, &tmrConnect, &tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin}) timer->SetEnabled(false);
  // A running upload session uses objects the window frees when it is destroyed: end it now.
  anticheat::StopUploadSession();
  SaveSettings(host, S());
  for (const char* name : {game::OutFileName, game::GameScriptName, dump::TakenDumpName}) platform::files::Delete(name);
  game::AdaptAutoexec(false);
  if (G().OptCmdMenu) game::RestoreCommandMenu();
  online::Relay().Close();  // the Ident server stops; a connected client quits and disconnects
  online::HTTP().Close();
  if (S().AutoConvert) convert::ConvertScreenshots(convert::ScreenshotDir);
}

void MainForm::FormDestroy() { anticheat::ReleaseCaptureObjects(); }

}  // namespace shell
