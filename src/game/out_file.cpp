#include "game/out_file.h"

#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/game_state.h"
#include "game/game_window.h"
#include "platform/files.h"

namespace game {

std::string Tagged(const std::string& text) { return EchoTag + text + "\""; }

std::uint8_t TriggerKeyCode(int fkey) {
  constexpr std::uint8_t kF1 = 0x70;
  constexpr std::uint8_t kF12 = 0x7B;
  return fkey >= 1 && fkey <= 11 ? static_cast<std::uint8_t>(kF1 + fkey - 1) : kF12;
}

void WriteOutFile(const std::string& text) {
  // Once the program closes the game gets nothing more: the exit deletes out.cfg and it must stay gone.
  if (core::Closing()) return;
  platform::files::ClearAttributes(OutFileName);
  core::DebugLine("Creating out.cfg ...");
  if (!platform::files::WriteAll(OutFileName, text + "\r\n")) {
    core::LogLine("ERROR while writing out.cfg !");
    return;
  }
  core::DebugLine("Outfile created successfully.");
}

bool WaitForAltRelease() {
  platform::MessagePump& pump = core::ThePump();
  platform::Keyboard& keyboard = core::TheKeyboard();
  const std::uint32_t start = pump.TickCount();
  while (keyboard.IsKeyDown(AltKeyCode)) {
    if (pump.TickCount() - start >= AltWaitLimit) {
      core::DebugLine("Alt is held: the trigger key is not pressed.");
      return false;
    }
    core::Delay(AltCheckInterval);
    if (core::Closing()) return false;
  }
  return true;
}

void PressTriggerKey() {
  core::Delay(250);
  if (core::Closing()) return;
  // Looked for after the wait: the game may have closed, started again or left the front meanwhile.
  const auto found = FindGameWindow();
  const platform::WindowHandle game = found ? found->handle : 0;
  if (game != 0 && game != GS().RightsCheckedWindow) {
    // Windows silently drops the keys of a program without elevation aimed at an elevated one.
    GS().RightsCheckedWindow = game;
    if (core::TheDesktop().RunsWithHigherRights(game)) core::LogLine(HigherRightsLine);
  }
  // The key reaches the game only through the input focus; a game in the background runs out.cfg when
  // the player presses the key next.
  if (!found || !found->inFront) return;
  // Only the trigger key's own press and release are sent: a release of a key the player holds would end
  // the player's duck or walk.
  if (core::TheKeyboard().IsKeyDown(AltKeyCode)) {
    if (!WaitForAltRelease()) return;
    // The wait handled window messages: the game may have left the front or closed meanwhile.
    const auto after = FindGameWindow();
    if (!after || !after->inFront) return;
  }
  if (!core::TheKeyboard().PressKey(TriggerKeyCode(core::S().FKey))) core::LogLine(KeyFailedLine);
}

void SendAnswer(const std::vector<std::string>& lines) {
  WriteOutFile(core::JoinTextLines(lines));
  PressTriggerKey();
}

}  // namespace game
