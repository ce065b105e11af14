#include "app/startup.h"

#include <string>

#include "app/anticheat_question.h"
#include "app/command_line.h"
#include "app/main_form.h"
#include "app/steam_start.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"
#include "game/steam_games.h"
#include "online/http_client.h"
#include "online/update_signature.h"
#include "platform/files.h"

namespace app {
namespace {

std::vector<std::string> WithoutRestart(const std::vector<std::string>& args) {
  return WithoutOption(args, "restart", false);
}

// Repeats the action with a pause between tries until it succeeds or the retry limit has passed.
template <typename Action>
bool RetryWithDelay(std::uint32_t pauseMs, Action action) {
  const std::uint32_t start = core::ThePump().TickCount();
  while (!action()) {
    if (core::ThePump().TickCount() - start >= UpdateRetryLimitMs) return false;
    core::Delay(pauseMs);
  }
  return true;
}

// Starts a program file through the shell; there is no log pane at these points, so a failure is shown.
void StartProgram(const std::string& program, const std::string& params) {
  if (const auto failure = core::TheShell().ShellOpen("open", program, params))
    core::ShowMessage("ERROR while starting " + program + " ! (\"" + *failure + "\")");
}

// This process runs as the downloaded update: it replaces the program file and starts it.
int FinishUpdate() {
  const core::Options& g = core::G();
  const std::string program = g.ModDir + core::ProgramFileName;
  // The old version may still be ending and hold its file.
  if (!RetryWithDelay(500, [&] { return platform::files::CopyOver(g.ExePath, program); })) {
    core::ShowMessage("ERROR: Could not replace \"" + program +
                      "\" with the update. Please close Zandrovel and start " + core::UpdateFileName + " again !");
    return 0;
  }
  StartProgram(program, g.ArgLine);
  return 0;
}

void RemoveLeftoverUpdate() {
  const std::string update = core::G().ModDir + core::UpdateFileName;
  if (platform::files::Exists(update)) {
    // The update process may not have ended yet.
    if (!RetryWithDelay(100, [&] { return platform::files::Delete(update); })) {
      core::ShowMessage("ERROR: Could not delete \"" + update + "\" !");
      return;
    }
  }
  platform::files::Delete(update + online::SignatureSuffix);
}

// The exit code of "-close": 0 only when no instance runs any more.
int CloseRunningInstance() {
  const platform::WindowHandle window = core::TheDesktop().FindTopWindow(core::MainWindowClass);
  if (window == 0) return 0;
  // Windows drops the close request of a program without elevation to an elevated one.
  const platform::CloseResult result = core::TheDesktop().RunsWithHigherRights(window)
                                           ? platform::CloseResult::Refused
                                           : core::TheDesktop().SendCloseAndWait(window);
  if (result == platform::CloseResult::Ended) return 0;
  core::ShowMessage(result == platform::CloseResult::Refused ? HigherRightsCloseMessage : StillRunningCloseMessage);
  return 1;
}

// Started outside any mod directory: a mod directory found through Steam becomes the mod directory and
// the current directory, as "-dir" would make it, and an update or a restart runs there too ("-steamdir",
// which keeps the run one found through Steam). The program directory stays where the program file is.
// False when the player cancelled the chooser.
bool EnterModDirFoundThroughSteam(const std::vector<std::string>& args) {
  core::Options& g = core::G();
  const SteamModDirChoice found = !g.SteamDirArg.empty() && game::IsSteamModDir(g.SteamDirArg)
                                      ? SteamModDirChoice{g.SteamDirArg}
                                      : FindModDirThroughSteam();
  if (found.cancelled) return false;
  if (found.folder.empty() || !platform::files::SetCurrentDir(found.folder + "\\")) return true;
  g.ModDir = found.folder + "\\";
  g.ArgLine = MakeArgLine(WithoutOption(WithoutRestart(args), "steamdir", true)) +
              MakeArgLine({"-steamdir", found.folder});
  g.SteamModDir = found.folder;
  return true;
}

// Runs the main window and its message loop; returns the mod directory that "Choose the game ..." asked
// to restart in, or empty.
std::string RunMainWindow() {
  MainForm form;
  // From now on every timer switches its system timer through the window.
  core::Timers().Attach(&core::TheMainWindow());
  // While a request waits for its peer the window takes what others send it (a close from "-close", the
  // end of the session); the close then ends the request (online::HTTP() stops once the program closes).
  online::HTTP().whileWaiting = [] { core::ThePump().ProcessSentMessages(); };
  struct Unhook {
    ~Unhook() { online::HTTP().whileWaiting = nullptr; }
  } unhook;
  if (!core::TheMainWindow().CreateMainWindow(form)) return "";
  form.startupQuestionOpen = true;
  AskAntiCheatAtStart();
  form.startupQuestionOpen = false;
  if (core::G().OptHigh) core::TheProcess().RaisePriority();
  core::TheMainWindow().RunMessageLoop();
  return form.RestartModDir();
}

// A downloaded update is started only when its signature still holds; anything else named zvupdate.exe
// (a partial file, a file put there by someone else) is removed instead. True when it was started.
bool StartPendingUpdate(const std::string& argLine) {
  const std::string update = core::DirectoryOf(core::G().ExePath) + core::UpdateFileName;
  if (!platform::files::Exists(update)) return false;
  std::string error;
  if (online::VerifyUpdateFile(update, error)) {
    StartProgram(update, argLine);
    return true;
  }
  online::DeleteUpdate(update);
  return false;
}

// "Choose the game ..." chose another mod directory: the program starts again there, as an update restarts
// it (the pending update itself, when there is one, carries the new arguments on). The new process is
// told that it restarts, so that it waits for the single-instance mutex, which this one gives up first.
void Restart(const std::vector<std::string>& args, const std::string& modDir) {
  const std::vector<std::string> kept = WithoutOption(WithoutOption(WithoutRestart(args), "steamdir", true), "dir", true);
  const std::string argLine = MakeArgLine(kept) + MakeArgLine({"-restart", "-steamdir", modDir});
  core::TheProcess().ReleaseSingleInstanceMutex();
  if (!StartPendingUpdate(argLine)) StartProgram(core::G().ExePath, argLine);
}

}  // namespace

int RunProgram() {
  core::TheProcess().SetAppTitle(core::AppTitle);

  core::Options& g = core::G();
  g = core::Options{};
  g.ExePath = core::TheProcess().ExePath();
  g.ModDir = core::DirectoryOf(g.ExePath);
  const auto args = core::TheProcess().Arguments();
  // A restart is this process's alone: an update hands the other arguments on.
  g.ArgLine = MakeArgLine(WithoutRestart(args));

  if (core::LowerCase(core::FileNameOf(g.ExePath)) == core::UpdateFileName) return FinishUpdate();
  RemoveLeftoverUpdate();

  if (HasCloseOption(args)) return CloseRunningInstance();
  if (!core::TheProcess().CreateSingleInstanceMutex(core::MutexName,
                                                    HasRestartOption(args) ? RestartMutexWaitMs : 0)) {
    // The player looks for the program he started before: it comes to the front.
    core::TheDesktop().BringInstanceForward(core::MutexName);
    return 255;
  }

  ReadOptions(args, g);
  if (!platform::files::SetCurrentDir(g.ModDir))
    core::ShowMessage("ERROR: Could not change to mod directory \"" + g.ModDir + "\" !");

  // A folder named by "-dir" is the player's choice: a mistyped one is told, never replaced by a folder
  // of Steam's (and the argument line never gets a second "-dir").
  bool cancelled = false;
  if (!g.DirGiven && !platform::files::Exists("config.cfg")) cancelled = !EnterModDirFoundThroughSteam(args);
  std::string restartModDir;
  if (cancelled) {
    // The player's own choice: nothing to tell him, and no window to tell it in.
    core::TheProcess().DebugOutput(ChooserCancelledLine);
  } else if (!platform::files::Exists("config.cfg")) {
    core::ShowMessage("ERROR: \"" + g.ModDir +
                      "\" is no valid HL mod directory. Either install Zandrovel into an HL mod dir or start it "
                      "with parameter -dir DIRNAME !");
  } else {
    restartModDir = RunMainWindow();
  }

  if (!restartModDir.empty()) {
    Restart(args, restartModDir);
  } else {
    StartPendingUpdate(g.ArgLine);
  }
  return 0;
}

}  // namespace app
