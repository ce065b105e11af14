// WONIDs.txt: with the setting LogIDs on, every player of every status table read is recorded there once,
// as WONID and name.
#pragma once

#include <string>

namespace checks {

inline constexpr const char* WonidLogName = "WONIDs.txt";

// Appends "{uniqueid} {name}" unless a line of the log, trimmed, already begins with it; creates the log
// with its heading when it is missing. A failure is logged.
void AppendWonidLog(const std::string& uniqueid, const std::string& name);

}  // namespace checks
