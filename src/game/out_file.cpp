#include "game/out_file.h"

#include "core/lifecycle.h"
#include "core/main_window.h"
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

namespace {

void EndLatePress() {
  GS().LatePressWindow = 0;
  core::Timers().tmrLatePress.SetEnabled(false);
}

// The key press itself, with the game in front: after Alt's release when the player holds it.
KeyResult PressInFront() {
  // Only the trigger key's own press and release are sent: a release of a key the player holds would end
  // the player's duck or walk.
  if (core::TheKeyboard().IsKeyDown(AltKeyCode)) {
    if (!WaitForAltRelease()) return KeyResult::NotPressed;
    // The wait handled window messages: the game may have left the front or closed meanwhile.
    const auto after = FindGameWindow();
    if (!after || !after->inFront) return KeyResult::NotPressed;
  }
  if (!core::TheKeyboard().PressKey(TriggerKeyCode(core::S().FKey))) {
    core::LogLine(KeyFailedLine);
    return KeyResult::NotPressed;
  }
  return KeyResult::Pressed;
}

}  // namespace

std::string NotInFrontLine(int fkey) {
  const int n = TriggerKeyCode(fkey) - TriggerKeyCode(1) + 1;
  return "The game is not in front: the answer waits until you press F" + std::to_string(n) + " in the game.";
}

void WriteOutFile(const std::string& text) {
  // Once the program closes the game gets nothing more: the exit deletes out.cfg and it must stay gone.
  if (core::Closing()) return;
  ++GS().AnswersWritten;
  EndLatePress();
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

KeyResult PressTriggerKey(WhenInBackground whenInBackground) {
  core::Delay(250);
  if (core::Closing()) return KeyResult::NotPressed;
  // Looked for after the wait: the game may have closed, started again or left the front meanwhile.
  const auto found = FindGameWindow();
  const platform::WindowHandle game = found ? found->handle : 0;
  if (game != 0 && game != GS().RightsCheckedWindow) {
    // Windows silently drops the keys of a program without elevation aimed at an elevated one.
    GS().RightsCheckedWindow = game;
    if (core::TheDesktop().RunsWithHigherRights(game)) core::LogLine(HigherRightsLine);
  }
  if (!found) return KeyResult::NotPressed;
  // The key reaches the game only through the input focus.
  if (!found->inFront) {
    if (whenInBackground != WhenInBackground::Quiet) core::LogLine(NotInFrontLine(core::S().FKey));
    if (whenInBackground == WhenInBackground::PressWhenBack) {
      GS().LatePressWindow = game;
      GS().LatePressSince = core::ThePump().TickCount();
      core::Timers().tmrLatePress.SetEnabled(true);
    }
    return KeyResult::NotInFront;
  }
  return PressInFront();
}

void SendAnswer(const std::vector<std::string>& lines, WhenInBackground whenInBackground) {
  WriteOutFile(core::JoinTextLines(lines));
  PressTriggerKey(whenInBackground);
}

void tmrLatePressTimer() {
  const GameState& gs = GS();
  if (gs.LatePressWindow == 0 || core::Closing() ||
      core::ThePump().TickCount() - gs.LatePressSince >= LatePressLimitMs) {
    EndLatePress();
    return;
  }
  const auto found = FindGameWindow();
  // Only the game window the answer was meant for: a game started again has not run zv.cfg's binding yet
  // and may be on another server.
  if (!found || found->handle != gs.LatePressWindow || !found->inFront) return;
  EndLatePress();
  // The game has just taken the front: as every press, after 250 ms, so that it has the input focus.
  const unsigned answer = gs.AnswersWritten;
  core::Delay(250);
  // The wait handled window messages: a close, or a new answer that presses its own key.
  if (core::Closing() || GS().AnswersWritten != answer) return;
  const auto after = FindGameWindow();
  if (!after || after->handle != found->handle || !after->inFront) return;
  PressInFront();
}

}  // namespace game
