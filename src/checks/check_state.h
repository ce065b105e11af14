// What the checks keep between their events: the pending check (its kind, its attempts and the players of
// the last status table) and the time and server of the dump it was read from.
#pragma once

#include <string>

#include "checks/player_table.h"

namespace checks {

struct CheckState {
  std::string DumpTime;
  std::string ServerName;
  std::string ServerAddress;
  PlayerTable Players;  // the program-wide PlayerTable
  std::string SayPrefix;
  bool CustomMode = false;
  int StatusAttempts = 0;
};

// The one instance; tests reset it by assigning CheckState{}.
CheckState& C();

}  // namespace checks
