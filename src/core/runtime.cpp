#include "core/runtime.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>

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
  host.MessageBox(text, AppTitle, platform::MsgButtons::Ok, platform::MsgIcon::None);
}

void FatalStop(const std::string& message) {
  ShowMessage(TheHost(), message);
  TheHost().StopProgram(0);
  std::abort();  // a host's stop never returns
}

void Delay(std::uint32_t ms) {
  platform::Host& host = TheHost();
  const std::uint32_t start = host.TickCount();
  for (;;) {
    host.ProcessMessages();
    const std::uint32_t elapsed = host.TickCount() - start;
    if (elapsed > ms) return;
    // Sleep while nothing happens instead of spinning; a message ends the sleep early.
    host.WaitForMessages(std::min<std::uint32_t>(ms - elapsed + 1, 50));
  }
}

}  // namespace core
