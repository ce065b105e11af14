// zvmark: the player marks another by the number status shows. The command asks for the status table and
// dumps the console; the program keeps the typed line and asks for a second dump, whose table names the
// player.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "checks/check_state.h"
#include "checks/player_table.h"

namespace checks {

inline constexpr const char* MarkUsage =
    "ERROR: Type zvmark NUMBER cheater, suspicious, trusted or clear, then a note !";

// What followed "zvmark": "{userid} {verdict} [{note}]", userid as status shows it ("12" or "#12");
// nothing for anything else.
std::optional<MarkRequest> ParseMarkCommand(const std::string& text);

// The second trip: the player of the table is marked (or his mark removed) and the answer's line is given,
// also logged; the game's answer lines, framed like a check's.
std::vector<std::string> MarkPlayer(const PlayerTable& players, const MarkRequest& request);

// The answer of a zvmark that cannot be understood.
std::vector<std::string> MarkUsageAnswer();

}  // namespace checks
