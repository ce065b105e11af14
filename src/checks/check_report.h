// Folder checks: the player checks: list searches, online search, check report, manual search, zvadd, WONID log.
//
// The report of a check (zvin, zvinc, zvsay, zvsayc): when the status table of a pending check has been
// read, the players are searched, the findings logged in Zandrovel.txt and shown in the game or said to
// everybody, and a vote may be called against the first player found.
#pragma once

#include <string>
#include <vector>

namespace checks {

inline constexpr const char* CheckLogName = "Zandrovel.txt";

// Consumes the pending check: StatusAttempts becomes 0 and the player table is emptied, except when the
// check log could not be written; then nothing reaches the game.
void CheckReport();

// Appends the report under the current server's address and name to Zandrovel.txt, creating the file with
// its heading; false (and logged) when that fails.
bool AppendCheckLog(const std::vector<std::string>& ReportLines);

// The answer that shows report lines to the player alone, visible at the top of his screen: "developer 1",
// each line echoed with the program's tag (an empty one as an empty echo), "developer 0".
std::vector<std::string> PrivateAnswer(const std::vector<std::string>& ReportLines);

// A userid that may follow "vote": digits alone.
bool IsVoteTarget(const std::string& userid);

}  // namespace checks
