// "zvbans": the Steam ban records of every player on the server whose id is a Steam id, looked up in the
// Steam Web API with the player's own key and shown only to him, framed like a check report. Records are
// kept per account for ten minutes, so that asking again on the same server sends nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checks/check_state.h"
#include "checks/player_table.h"
#include "online/http_response.h"
#include "online/steam_web_api.h"

namespace checks {

inline constexpr std::uint32_t SteamBansCacheMs = 10 * 60 * 1000;

inline constexpr const char* SteamNoKeyText =
    "No Steam Web API key set: please enter yours in Options, Online services ... !";
inline constexpr const char* SteamTooManyRequestsText = "ERROR: The Steam Web API asks to wait: too many requests !";

// True when the record holds any ban: VAC, game, community or trade.
bool HasSteamBan(const online::SteamBanRecord& record);

// "2 VAC bans, community ban, last ban 100 days ago, account 3000 days old" and the like; ageDays is the
// account's age, nullopt for a private profile.
std::string SteamBanDetails(const online::SteamBanRecord& record, std::optional<std::uint64_t> ageDays);

// The whole days from the creation time to now (both Unix seconds); 0 for a time still to come.
std::uint64_t AccountAgeDays(std::uint64_t created, std::uint64_t now);

// The report: "Steam ban records of {n} players :", a line per player with a ban in table order, and the
// count line. record gives what is known of a 64-bit id (the cache after a lookup); nowUnix is the time
// the account ages are measured at.
std::vector<std::string> SteamBanLines(const PlayerTable& players,
                                       const std::function<const SteamBansEntry*(std::uint64_t)>& record,
                                       std::uint64_t nowUnix);

// The accounts to ask about: the 64-bit ids of the table's Steam ids, each once, in table order.
std::vector<std::uint64_t> SteamAccountsOf(const PlayerTable& players);

// The log and game line of a failed lookup; the key never stands in it.
std::string SteamLookupFailure(const online::HttpError& error, const std::string& key);

// The whole command, run when the status table of a pending "zvbans" has been read: looks the accounts up
// that are not known from the last ten minutes, logs the report, appends it to Zandrovel.txt when the log
// file is on, and shows it in the game; a failure is one line in both places. A close during the lookup
// stops it and nothing is reported. Empties the player table, except when Zandrovel.txt cannot be written.
void SteamBansReport();

// The Steam section that ends zvin and zvsay when "Check Steam ban records in zvin and zvsay" is on and a key
// is set: an empty line, the ban lines of zvbans (no header, no friends) and "{count} with Steam bans.", or
// the failure line in place of the count. Each line is logged; namedAny becomes true when a line names a
// player the player does not trust. False when a close stopped the lookup: then nothing was added.
bool AppendSteamSection(const PlayerTable& players, std::vector<std::string>& ReportLines, bool& namedAny);

// Which of the players have Steam bans, by index, while checks show Steam's records (SteamInChecks and a
// key): from the records of the last ten minutes, after asking the API about the others when ask is set.
// All false otherwise, and for accounts the API could not tell. Nothing is logged but -debug lines.
std::vector<bool> SteamBannedPlayers(const PlayerTable& players, bool ask);

}  // namespace checks
