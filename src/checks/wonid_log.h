// WONIDs.txt: with the setting LogIDs on, every player of every status table read is recorded there once,
// as id (WONID or Steam id) and name. Placeholders such as STEAM_ID_LAN name nobody and are not recorded.
#pragma once

#include <string>

namespace checks {

inline constexpr const char* WonidLogName = "WONIDs.txt";

// Appends "{uniqueid} {name}" on a line of its own unless a line of the log, trimmed, already begins with
// it; creates the log with its heading when it is missing. A failure is logged.
void AppendWonidLog(const std::string& uniqueid, const std::string& name);

}  // namespace checks
