/*
 * Holds the one CheckState that every check event shares, created on first use.
 */
#include "checks/check_state.h"

namespace checks {

CheckState& C() {
  // A function-local static is built once, on the first call, and lasts until exit.
  static CheckState state;
  return state;
}

}  // namespace checks
