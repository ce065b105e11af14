#include "game/game_state.h"

namespace game {

GameState& GS() {
  static GameState state;
  return state;
}

}  // namespace game
