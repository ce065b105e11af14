// What the game folder remembers between answers.
#pragma once

#include "platform/host.h"

namespace game {

struct GameState {
  // The game window whose process rights were last compared with this program's; a new game window (the
  // game started again) is compared again.
  platform::WindowHandle RightsCheckedWindow = 0;
};

// The one instance; tests reset it by assigning GameState{}.
GameState& GS();

}  // namespace game
