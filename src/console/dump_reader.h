// Reading a console dump in one pass: which command the player gave last, the server's name and address,
// the last status table, and the kill lines before a "countfrags" line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/player_table.h"

namespace console {

struct DumpReading {
  std::string CurrentCommand;  // the last recognised line, or "" when none (or after "countfrags")
  std::optional<std::string> ServerName;
  std::optional<std::string> ServerAddress;
  bool StatusRead = false;  // a status header was read; Players then holds the last table
  checks::PlayerTable Players;
  std::vector<std::string> KillLines;  // "{killStamp} {line}", filled only when CountFrags is set
  bool CountFrags = false;             // reading stopped at a "countfrags" line
};

// True for a trimmed line that reports a kill or a death.
bool IsKillLine(std::string_view line);

// Reads the dump line by line (a line ends at LF, optionally preceded by CR). killStamp is put in front of
// every kill line; onRow sees every status row as it is read.
DumpReading ReadDump(std::string_view dump, const std::string& killStamp,
                     const std::function<void(const checks::PlayerEntry&)>& onRow = {});

}  // namespace console
