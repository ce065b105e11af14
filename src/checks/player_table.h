// The players of the last status table read from a console dump.
#pragma once

#include <string>
#include <vector>

namespace checks {

struct PlayerEntry {
  std::string name;
  std::string userid;
  std::string uniqueid;   // the WONID or Steam id as the status table has it, the key every search compares
  bool reported = false;  // listed already by the running search
};

using PlayerTable = std::vector<PlayerEntry>;

}  // namespace checks
