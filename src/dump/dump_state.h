// What the dump poller keeps between its events: the server seen last, the players of the last status
// table, the pending check, the anticheat announcement and the IRC lines waiting for the game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dump/player_table.h"

namespace dump {

inline constexpr const char* DumpName = "condump000.txt";
inline constexpr const char* TakenDumpName = "condump.tmp";

struct DumpState {
  std::string DumpTime;
  std::string ServerName;
  std::string ServerAddress;
  PlayerTable Players;  // the program-wide PlayerTable
  std::string SayPrefix;
  bool CustomMode = false;
  int StatusAttempts = 0;
  std::string AcTicket;
  std::string AcHost;
  std::uint16_t AcPort = 0;
  // The first two lines are kept for the next hand-over to the game.
  std::vector<std::string> IrcQueue = {"developer 1", "echo"};
};

// The one instance; tests reset it by assigning DumpState{}.
DumpState& D();

}  // namespace dump
