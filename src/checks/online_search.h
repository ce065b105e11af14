// The Blacklist-Network online search: one request for every player of a table, and the reading of the
// service's answer into report lines in the manner of the local list searches.
#pragma once

#include <string>
#include <vector>

#include "checks/list_search.h"
#include "checks/player_table.h"

namespace checks {

// The request's path and query: "/dbrequest.php?tool=Zandrovel&name=..&pw=..&ids=..", the values unchanged
// (the HTTP client encodes the query).
std::string OnlineSearchPath(const checks::PlayerTable& players, const std::string& name, const std::string& pass);

// The comma-separated ids (WONIDs, Steam ids) of the table, in table order; ids that name nobody (empty,
// placeholders such as STEAM_ID_LAN) and ids that would read as more than one (holding a comma) are left
// out, and so are their players from the mapping of the answer.
std::string MakeIdList(const checks::PlayerTable& players);

// Reads the answer: line k belongs to the player of the k-th id that MakeIdList sends. Appends note, hit
// and detail lines to ReportLines (and logs them), sets firstHit to the userid of the first listed player
// that has one, and returns the hit count. Listing lines beyond the last player have nobody to belong to
// and are ignored.
int ReadOnlineAnswer(const std::string& body, const checks::PlayerTable& players, std::vector<std::string>& ReportLines,
                     std::string& firstHit);

// The detail lines of one listing line: "  f1 f3 [f4]" per record, without double quotes.
std::vector<std::string> ListingDetails(const std::string& line);

// The whole search: an empty line, the findings and a count line, or an error line when the service cannot be
// reached. Sets VoteTarget to the userid of the first listed player, also after a failure. A close while the
// answer is read stops it without a count line (Stopped, as for the list searches). Expects at least one
// player and the credentials LiveName and LivePass to be set. Without an id to send (placeholders only) no
// request is made and the count line reads 0 players.
SearchOutcome SearchOnlineBlacklist(const checks::PlayerTable& players, std::vector<std::string>& ReportLines,
                                    std::string& VoteTarget);

}  // namespace checks
