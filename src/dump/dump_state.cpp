/*
 * The one DumpState, built on the first call of D().
 */
#include "dump/dump_state.h"

namespace dump {

DumpState& D() {
  static DumpState state;
  return state;
}

}  // namespace dump
