#include "game/out_file.h"

#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/files.h"

namespace game {

std::string Tagged(const std::string& text) { return EchoTag + text + "\""; }

std::uint8_t TriggerKeyCode(int fkey) {
  constexpr std::uint8_t kF1 = 0x70;
  constexpr std::uint8_t kF12 = 0x7B;
  return fkey >= 1 && fkey <= 11 ? static_cast<std::uint8_t>(kF1 + fkey - 1) : kF12;
}

void WriteOutFile(const std::string& text) {
  platform::files::ClearAttributes(OutFileName);
  core::DebugLine("Creating out.cfg ...");
  if (!platform::files::WriteAll(OutFileName, text + "\r\n")) {
    core::LogLine("ERROR while writing out.cfg !");
    return;
  }
  core::DebugLine("Outfile created successfully.");
}

void PressTriggerKey() {
  core::Delay(250);
  platform::Host& host = core::TheHost();
  const platform::WindowHandle game = host.FindTopWindow(GameWindowClass);
  // The key reaches the game only through the input focus; a game in the background runs out.cfg when
  // the player presses the key next.
  if (game == 0 || host.ForegroundWindow() != game) return;
  host.PressKey(TriggerKeyCode(core::S().FKey));
}

void SendAnswer(const std::vector<std::string>& lines) {
  WriteOutFile(core::JoinTextLines(lines));
  PressTriggerKey();
}

}  // namespace game
