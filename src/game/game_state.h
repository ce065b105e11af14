// What the game folder remembers between answers.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "platform/top_windows.h"

namespace game {

struct GameState {
  // The game window whose process rights were last compared with this program's; a new game window (the
  // game started again) is compared again.
  platform::WindowHandle RightsCheckedWindow = 0;
  // The game windows whose kind of client has been logged (with -debug), each once.
  std::set<platform::WindowHandle> LoggedGameWindows;
  // Answers written into out.cfg so far: a key press that waited sees whether another answer came meanwhile.
  unsigned AnswersWritten = 0;
  // An answer that waits for the game's return to the front: the game window it waits for and since when
  // (the pump's ticks); no window while none waits.
  platform::WindowHandle LatePressWindow = 0;
  std::uint32_t LatePressSince = 0;
  // Whether the autoexec file was there when this run first looked at it: where the player had none, the
  // exit leaves none (nor its backup) behind.
  std::optional<bool> AutoexecExisted;
};

// The one instance; tests reset it by assigning GameState{}.
GameState& GS();

}  // namespace game
