#include "app/startup.h"

#include <string>

#include "anticheat/activation.h"
#include "app/command_line.h"
#include "app/main_form.h"
#include "app/steam_start.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"
#include "online/http_client.h"
#include "online/update_signature.h"
#include "platform/files.h"

namespace app {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// Repeats the action with a pause between tries until it succeeds or the retry limit has passed.
template <typename Action>
bool RetryWithDelay(platform::Host& host, std::uint32_t pauseMs, Action action) {
  const std::uint32_t start = host.TickCount();
  while (!action()) {
    if (host.TickCount() - start >= UpdateRetryLimitMs) return false;
    core::Delay(pauseMs);
  }
  return true;
}

// Starts a program file through the shell; there is no log pane at these points, so a failure is shown.
void StartProgram(platform::Host& host, const std::string& program, const std::string& params) {
  if (const auto failure = host.ShellOpen("open", program, params))
    core::ShowMessage(host, "ERROR while starting " + program + " ! (\"" + *failure + "\")");
}

// This process runs as the downloaded update: it replaces the program file and starts it.
int FinishUpdate(platform::Host& host) {
  const core::Options& g = core::G();
  const std::string program = g.ModDir + core::ProgramFileName;
  // The old version may still be ending and hold its file.
  if (!RetryWithDelay(host, 500, [&] { return platform::files::CopyOver(g.ExePath, program); })) {
    core::ShowMessage(host, "ERROR: Could not replace \"" + program +
                                "\" with the update. Please close Zandrovel and start " + core::UpdateFileName +
                                " again !");
    return 0;
  }
  StartProgram(host, program, g.ArgLine);
  return 0;
}

void RemoveLeftoverUpdate(platform::Host& host) {
  const std::string update = core::G().ModDir + core::UpdateFileName;
  if (platform::files::Exists(update)) {
    // The update process may not have ended yet.
    if (!RetryWithDelay(host, 100, [&] { return platform::files::Delete(update); })) {
      core::ShowMessage(host, "ERROR: Could not delete \"" + update + "\" !");
      return;
    }
  }
  platform::files::Delete(update + online::SignatureSuffix);
}

// The exit code of "-close": 0 only when no instance runs any more.
int CloseRunningInstance(platform::Host& host) {
  const platform::WindowHandle window = host.FindTopWindow(core::MainWindowClass);
  if (window == 0) return 0;
  // Windows drops the close request of a program without elevation to an elevated one.
  const platform::CloseResult result =
      host.RunsWithHigherRights(window) ? platform::CloseResult::Refused : host.SendCloseAndWait(window);
  if (result == platform::CloseResult::Ended) return 0;
  core::ShowMessage(host,
                    result == platform::CloseResult::Refused ? HigherRightsCloseMessage : StillRunningCloseMessage);
  return 1;
}

// Started outside any mod directory: a mod directory found through Steam becomes the mod directory and
// the current directory, as "-dir" would make it, and an update restarts the program there too. The
// program directory stays where the program file is.
void EnterModDirFoundThroughSteam(platform::Host& host) {
  const std::string folder = FindModDirThroughSteam(host);
  if (folder.empty() || !platform::files::SetCurrentDir(folder + "\\")) return;
  core::Options& g = core::G();
  g.ModDir = folder + "\\";
  g.ArgLine += MakeArgLine({"-dir", folder});
  g.SteamModDir = folder;
}

void RunMainWindow(platform::Host& host) {
  MainForm form(host);
  // While a request waits for its peer the window takes what others send it (a close from "-close", the
  // end of the session); the close then ends the request (online::HTTP() stops once the program closes).
  online::HTTP().whileWaiting = [&host] { host.ProcessSentMessages(); };
  struct Unhook {
    ~Unhook() { online::HTTP().whileWaiting = nullptr; }
  } unhook;
  if (!host.CreateMainWindow(form)) return;
  form.startupQuestionOpen = true;
  if (!core::S().ZVAC &&
      host.MessageBox("AntiCheat feature is inactive. Activate ?", core::AppTitle, MsgButtons::YesNoDefaultNo,
                      MsgIcon::Question) == platform::MsgResult::Yes &&
      !core::Closing()) {
    anticheat::mnuZVACClick();
  }
  form.startupQuestionOpen = false;
  if (core::G().OptHigh) host.RaisePriority();
  host.RunMessageLoop();
}

// A downloaded update is started only when its signature still holds; anything else named zvupdate.exe
// (a partial file, a file put there by someone else) is removed instead.
void StartPendingUpdate(platform::Host& host) {
  const std::string update = core::DirectoryOf(core::G().ExePath) + core::UpdateFileName;
  if (!platform::files::Exists(update)) return;
  std::string error;
  if (online::VerifyUpdateFile(update, error)) {
    StartProgram(host, update, core::G().ArgLine);
  } else {
    online::DeleteUpdate(update);
  }
}

}  // namespace

int RunProgram(platform::Host& host) {
  core::SetHost(&host);
  host.SetAppTitle(core::AppTitle);

  core::Options& g = core::G();
  g = core::Options{};
  g.ExePath = host.ExePath();
  g.ModDir = core::DirectoryOf(g.ExePath);
  const auto args = host.Arguments();
  g.ArgLine = MakeArgLine(args);

  if (core::LowerCase(core::FileNameOf(g.ExePath)) == core::UpdateFileName) return FinishUpdate(host);
  RemoveLeftoverUpdate(host);

  if (HasCloseOption(args)) return CloseRunningInstance(host);
  if (!host.CreateSingleInstanceMutex(core::MutexName)) return 255;

  ReadOptions(args, g);
  if (!platform::files::SetCurrentDir(g.ModDir))
    core::ShowMessage(host, "ERROR: Could not change to mod directory \"" + g.ModDir + "\" !");

  if (!platform::files::Exists("config.cfg")) EnterModDirFoundThroughSteam(host);
  if (!platform::files::Exists("config.cfg")) {
    core::ShowMessage(host,
                      "ERROR: \"" + g.ModDir +
                          "\" is no valid HL mod directory. Either install Zandrovel into an HL mod dir or start it "
                          "with parameter -dir DIRNAME !");
  } else {
    RunMainWindow(host);
  }

  StartPendingUpdate(host);
  return 0;
}

}  // namespace app
