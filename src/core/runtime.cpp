#include "core/runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "core/lifecycle.h"
#include "core/options.h"
#include "core/version.h"

namespace core {
namespace {
platform::Host* current = nullptr;
}

void SetHost(platform::Host* host) { current = host; }

platform::Host& TheHost() {
  assert(current != nullptr);
  return *current;
}

void LogLine(const std::string& text) { TheHost().AppendLogLine(text); }

void DebugLine(const std::string& text) {
  if (G().OptDebug) LogLine(text);
}

void ShowMessage(platform::Host& host, const std::string& text) {
  if (SessionEnding()) {
    LogLine(text);
    return;
  }
  host.MessageBox(text, AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void OpenWithShell(platform::Host& host, const std::string& verb, const std::string& file,
                   const std::string& params) {
  if (const auto failure = host.ShellOpen(verb, file, params))
    LogLine("ERROR while opening " + (params.empty() ? file : file + " " + params) + " ! (\"" + *failure + "\")");
}

void FatalStop(const std::string& message) {
  ShowMessage(TheHost(), message);
  QuietStop();
}

void QuietStop() {
  RunStopCleanup();
  TheHost().StopProgram(0);
  std::abort();  // a host's stop never returns
}

void Delay(std::uint32_t ms) {
  platform::Host& host = TheHost();
  const std::uint32_t start = host.TickCount();
  for (;;) {
    host.ProcessMessages();
    if (Closing()) return;
    const std::uint32_t elapsed = host.TickCount() - start;
    if (elapsed > ms) return;
    // Sleep while nothing happens instead of spinning; a message ends the sleep early.
    host.WaitForMessages(std::min<std::uint32_t>(ms - elapsed + 1, 50));
  }
}

}  // namespace core
