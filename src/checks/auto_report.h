// The report of an automatic check (a check the program starts itself when players join): shown only when
// it names somebody the player has not been shown in this map yet, never said, never a vote.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "checks/player_table.h"

namespace checks {

struct AutoReportState {
  std::set<std::string> shownThisMap;  // players (by MarkKey) a report showed since the last map start
};

// The one instance; tests reset it by assigning AutoReportState{}.
AutoReportState& AR();

// "Zandrovel automatic check: 1 new player" / "{n} new players".
std::string AutoCheckHeader(std::size_t named);

// A map started: every player may be shown again.
void NewMap();

// Which players of the table are listed: named by blacklist_banned.cfg while it is used, by a used ban
// list by address, or marked cheater or suspicious by the player; never one he trusts. Plus, while zvin
// shows Steam's records (SteamInChecks and a key), those with Steam bans (the API is asked about the
// players not known from the last ten minutes). Nothing is logged.
std::vector<bool> ListedPlayers(const PlayerTable& players);

// After the player's own zvin: the players its report named count as shown in this map.
void RememberShown(const PlayerTable& players);

// The status table of an automatic check has been read (CheckState::Players). The players shown in this
// map already are left out; when the rest names nobody, nothing is logged, written or shown. Otherwise
// the report is built as zvin's, with the automatic header, logged (and written to Zandrovel.txt with
// AutoSave) and shown. True when it was shown. Empties the player table.
bool AutoCheckReport();

}  // namespace checks
