/*
 * Small helpers over the system parts of core: log lines, message boxes, shell opening, the
 * program stop and a wait that keeps handling window messages.
 */
#include "core/runtime.h"

#include <algorithm>
#include <cstdlib>

#include "core/lifecycle.h"
#include "core/options.h"
#include "core/version.h"

namespace core {
void LogLine(const std::string& text) { TheLogPane().AppendLogLine(text); }

void DebugLine(const std::string& text) {
  if (G().OptDebug) LogLine(text);
}

void ShowMessage(const std::string& text) {
  if (SessionEnding()) {
    LogLine(text);
    return;
  }
  TheMessageBoxes().MessageBox(text, AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void OpenWithShell(const std::string& verb, const std::string& file, const std::string& params) {
  if (const auto failure = TheShell().ShellOpen(verb, file, params))
    LogLine("ERROR while opening " + (params.empty() ? file : file + " " + params) + " ! (\"" + *failure + "\")");
}

void FatalStop(const std::string& message) {
  ShowMessage(message);
  QuietStop();
}

void QuietStop() {
  // The cleanup runs first because nothing after StopProgram is expected to run.
  RunStopCleanup();
  TheProcess().StopProgram(0);
  std::abort();  // the process stop never returns
}

void Delay(std::uint32_t ms) {
  platform::MessagePump& pump = ThePump();
  const std::uint32_t start = pump.TickCount();
  for (;;) {
    // Messages are handled before the first time check, so even Delay(0) handles them once.
    pump.ProcessMessages();
    if (Closing()) return;
    const std::uint32_t elapsed = pump.TickCount() - start;
    if (elapsed > ms) return;
    // Sleep while nothing happens instead of spinning; a message ends the sleep early.
    pump.WaitForMessages(std::min<std::uint32_t>(ms - elapsed + 1, 50));
  }
}

}  // namespace core
