#include "shell/startup.h"

#include <string>

#include "anticheat/activation.h"
#include "online/update_signature.h"
#include "platform/files.h"
#include "shell/command_line.h"
#include "shell/globals.h"
#include "shell/main_form.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "shell/version.h"

namespace shell {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;

// Repeats the action with a pause between tries until it succeeds or the retry limit has passed.
template <typename Action>
bool RetryWithDelay(platform::Host& host, std::uint32_t pauseMs, Action action) {
  const std::uint32_t start = host.TickCount();
  while (!action()) {
    if (host.TickCount() - start >= UpdateRetryLimitMs) return false;
    Delay(pauseMs);
  }
  return true;
}

// This process runs as the downloaded update: it replaces the program file and starts it.
int FinishUpdate(platform::Host& host) {
  const Globals& g = G();
  const std::string program = g.ModDir + ProgramFileName;
  // The old version may still be ending and hold its file.
  if (!RetryWithDelay(host, 500, [&] { return platform::files::CopyOver(g.ExePath, program); })) {
    ShowMessage(host, "ERROR: Could not replace \"" + program + "\" with the update. Please close Zandrovel and start " +
                        UpdateFileName + " again !");
    return 0;
  }
  host.ShellOpen("open", program, g.ArgLine);
  return 0;
}

void RemoveLeftoverUpdate(platform::Host& host) {
  const std::string update = G().ModDir + UpdateFileName;
  if (platform::files::Exists(update)) {
    // The update process may not have ended yet.
    if (!RetryWithDelay(host, 100, [&] { return platform::files::Delete(update); })) {
      ShowMessage(host, "ERROR: Could not delete \"" + update + "\" !");
      return;
    }
  }
  platform::files::Delete(update + online::SignatureSuffix);
}

void CloseRunningInstance(platform::Host& host) {
  if (platform::WindowHandle window = host.FindTopWindow(MainWindowClass)) host.SendCloseAndWait(window);
}

void RunMainWindow(platform::Host& host) {
  MainForm form(host);
  if (!host.CreateMainWindow(form)) return;
  if (!S().ZVAC && host.MessageBox("AntiCheat feature is inactive. Activate ?", AppTitle, MsgButtons::YesNo,
                                   MsgIcon::Question) == platform::MsgResult::Yes) {
    anticheat::mnuZVACClick(form);
  }
  if (G().OptHigh) host.RaisePriority();
  host.RunMessageLoop();
}

// A downloaded update is started only when its signature still holds; anything else named zvupdate.exe
// (a partial file, a file put there by someone else) is removed instead.
void StartPendingUpdate(platform::Host& host) {
  const std::string update = DirectoryOf(G().ExePath) + UpdateFileName;
  if (!platform::files::Exists(update)) return;
  std::string error;
  if (online::VerifyUpdateFile(update, error)) {
    host.ShellOpen("open", update, G().ArgLine);
  } else {
    online::DeleteUpdate(update);
  }
}

}  // namespace

int RunProgram(platform::Host& host) {
  SetHost(&host);
  host.SetAppTitle(AppTitle);

  Globals& g = G();
  g = Globals{};
  g.ExePath = host.ExePath();
  g.ModDir = DirectoryOf(g.ExePath);
  const auto args = host.Arguments();
  g.ArgLine = MakeArgLine(args);

  if (LowerCase(FileNameOf(g.ExePath)) == UpdateFileName) return FinishUpdate(host);
  RemoveLeftoverUpdate(host);

  if (HasCloseOption(args)) {
    CloseRunningInstance(host);
    return 0;
  }
  if (!host.CreateSingleInstanceMutex(MutexName)) return 255;

  ReadOptions(args, g);
  if (!platform::files::SetCurrentDir(g.ModDir))
    ShowMessage(host, "ERROR: Could not change to mod directory \"" + g.ModDir + "\" !");

  if (!platform::files::Exists("config.cfg")) {
    ShowMessage(host, "ERROR: \"" + g.ModDir +
                        "\" is no valid HL mod directory. Either install Zandrovel into an HL mod dir or start it "
                        "with parameter -dir DIRNAME !");
  } else {
    RunMainWindow(host);
  }

  StartPendingUpdate(host);
  return 0;
}

}  // namespace shell
