// The two local lists of players by id: blacklist_banned.cfg, a banned list in the game's "banid"
// format, and custom.cfg, the user's own list. The searches check the players of a table against a list
// and add their findings to a report; the counts log how many entries each list holds.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/player_table.h"
#include "online/blacklist_download.h"

namespace checks {

using online::BlacklistFileName;
inline constexpr const char* CustomFileName = "custom.cfg";

// A list entry names a player when its id names the same account (checks/player_id.h); one that names a
// placeholder names nobody.
//
// Both searches append to ReportLines an empty line, one line per listed player (each player at most once,
// marked reported) and a count line, and log the player and count lines. The list is read once, streamed,
// and window messages are handled now and then while it is read: players must not change meanwhile. When
// the list cannot be read, the error is logged and appended to the report (so that the report never reads
// as a clean server) and the search ends at once, without a count line.

// How a search ended. A close stops a search at its next handling of window messages: it then appends and
// logs no count line, and its caller reports and shows nothing, since "0 players" would be a false all-clear.
enum class SearchOutcome { Finished, Failed, Stopped };

// Also sets VoteTarget to the userid of the first player listed ("" when none), only when it finished.
SearchOutcome SearchBlacklistFile(PlayerTable& players, std::vector<std::string>& ReportLines,
                                  std::string& VoteTarget);
SearchOutcome SearchCustomFile(PlayerTable& players, std::vector<std::string>& ReportLines);

// Which players of the table blacklist_banned.cfg names (by index), read quietly: nothing is logged or
// reported. Nothing when the list cannot be read or a close stopped the reading.
std::optional<std::vector<bool>> NamedByBlacklistFile(const PlayerTable& players);

// Log the number of entries of the list and its date. For a list that exists but cannot be read they log
// the error, undo the changes to the game's files and end the program.
void CountBlacklistEntries();
void CountCustomEntries();

// The report line of a listed player: "#userid name (id)", or "(id)" for a player without a name,
// followed by a blank and the comment of the list entry when it has one.
std::string ResultLine(const PlayerEntry& player, std::string_view comment);
// "1 player" or "N players".
std::string PlayerCount(std::size_t players);
// The count line closing a search: "N players in <list>." with the player count as above.
std::string CountLine(int hits, const std::string& list);

}  // namespace checks
