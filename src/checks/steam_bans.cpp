#include "checks/steam_bans.h"

#include <algorithm>
#include <chrono>

#include "checks/check_report.h"
#include "checks/list_search.h"
#include "checks/player_id.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/out_file.h"
#include "online/http_client.h"
#include "online/service_hosts.h"

namespace checks {
namespace {

std::string Counted(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::uint64_t NowUnix() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, std::chrono::duration_cast<std::chrono::seconds>(now).count()));
}

// The lines framed as a check report shows them: only the player sees them.
void ShowInGame(const std::vector<std::string>& lines) {
  std::vector<std::string> answer = {"developer 1", "echo"};
  for (const std::string& line : lines) answer.push_back(game::Tagged(core::ConsoleText(line)));
  answer.push_back("developer 0");
  game::SendAnswer(answer);
}

void ReportFailure(const std::string& line) {
  core::LogLine(line);
  ShowInGame({line});
  C().Players.clear();
}

// Records older than ten minutes are dropped before each lookup, so none lives long enough for the tick
// count to come round.
void ForgetOldRecords(std::map<std::uint64_t, SteamBansEntry>& records, std::uint32_t now) {
  std::erase_if(records, [now](const auto& item) { return now - item.second.fetchedAt >= SteamBansCacheMs; });
}

// What the API tells about the accounts: ban records, then the profiles of those with a ban (for the
// account's age). Accounts that the API does not know have no ban. Raises HttpError.
std::map<std::uint64_t, SteamBansEntry> AskSteam(const std::string& key, const std::vector<std::uint64_t>& accounts) {
  online::HttpClient& http = online::HTTP();
  const std::string service = online::SteamApiService();
  std::map<std::uint64_t, SteamBansEntry> found;
  for (const auto& batch : online::SteamIdBatches(accounts)) {
    const std::string body = http.Get(online::ServiceUrl(service, online::PlayerBansPath(key, batch)));
    const auto records = online::ReadPlayerBans(body, batch);
    for (std::uint64_t id : batch) {
      const auto record = records.find(id);
      found[id].record = record == records.end() ? online::SteamBanRecord{} : record->second;
    }
  }
  std::vector<std::uint64_t> banned;
  for (std::uint64_t id : accounts)
    if (HasSteamBan(found[id].record)) banned.push_back(id);
  for (const auto& batch : online::SteamIdBatches(banned)) {
    const std::string body = http.Get(online::ServiceUrl(service, online::PlayerSummariesPath(key, batch)));
    for (const auto& [id, created] : online::ReadPlayerSummaries(body, batch)) found[id].created = created;
  }
  return found;
}

}  // namespace

namespace {

// EconomyBan: "none", "probation" (a trade probation, no ban) or "banned"; any other value is told as it is.
bool TradeBanned(const std::string& economy) { return economy != "none" && economy != "probation"; }

std::string TradeState(const std::string& economy) {
  if (economy == "banned") return "trade ban";
  if (economy == "probation") return "trade probation";
  return "trade ban (" + core::ConsoleText(economy) + ")";
}

}  // namespace

// A trade probation alone lists nobody: it shows only beside a ban.
bool HasSteamBan(const online::SteamBanRecord& r) {
  return r.vacBanned || r.vacBans > 0 || r.gameBans > 0 || r.communityBanned || TradeBanned(r.economyBan);
}

std::uint64_t AccountAgeDays(std::uint64_t created, std::uint64_t now) {
  return now > created ? (now - created) / 86400 : 0;
}

std::string SteamBanDetails(const online::SteamBanRecord& r, std::optional<std::uint64_t> ageDays) {
  // "VACBanned" with a count of 0 still means a VAC ban on record.
  const std::uint64_t vacBans = r.vacBanned ? std::max<std::uint64_t>(r.vacBans, 1) : r.vacBans;
  std::vector<std::string> parts;
  if (vacBans > 0) parts.push_back(Counted(vacBans, "VAC ban", "VAC bans"));
  if (r.gameBans > 0) parts.push_back(Counted(r.gameBans, "game ban", "game bans"));
  if (r.communityBanned) parts.push_back("community ban");
  if (r.economyBan != "none") parts.push_back(TradeState(r.economyBan));
  if (vacBans > 0 || r.gameBans > 0) parts.push_back("last ban " + std::to_string(r.daysSinceLastBan) + " days ago");
  parts.push_back(ageDays ? "account " + std::to_string(*ageDays) + " days old" : "private profile");
  std::string details;
  for (const std::string& part : parts) details += (details.empty() ? "" : ", ") + part;
  return details;
}

std::vector<std::uint64_t> SteamAccountsOf(const PlayerTable& players) {
  std::vector<std::uint64_t> accounts;
  for (const PlayerEntry& player : players) {
    const std::uint64_t id = SteamId64Of(core::Trim(player.uniqueid));
    if (id != 0 && std::find(accounts.begin(), accounts.end(), id) == accounts.end()) accounts.push_back(id);
  }
  return accounts;
}

std::vector<std::string> SteamBanLines(const PlayerTable& players,
                                       const std::function<const SteamBansEntry*(std::uint64_t)>& record,
                                       std::uint64_t nowUnix) {
  std::size_t steamPlayers = 0, banned = 0;
  std::vector<std::string> hits;
  for (const PlayerEntry& player : players) {
    const std::uint64_t id = SteamId64Of(core::Trim(player.uniqueid));
    if (id == 0) continue;
    ++steamPlayers;
    const SteamBansEntry* entry = record(id);
    if (entry == nullptr || !HasSteamBan(entry->record)) continue;
    ++banned;
    std::optional<std::uint64_t> age;
    if (entry->created) age = AccountAgeDays(*entry->created, nowUnix);
    hits.push_back(ResultLine(player, SteamBanDetails(entry->record, age)));
  }
  std::vector<std::string> lines = {"Steam ban records of " + std::to_string(steamPlayers) + " players :"};
  lines.insert(lines.end(), hits.begin(), hits.end());
  lines.push_back(PlayerCount(banned) + " with Steam bans.");
  return lines;
}

std::string SteamLookupFailure(const online::HttpError& error, const std::string& key) {
  const int status = error.status();
  if (status == 401 || status == 403)
    return "ERROR: The Steam Web API refused the key ! (HTTP " + std::to_string(status) + ")";
  if (status == 429) return SteamTooManyRequestsText;
  std::string message = error.what();
  // The client's texts never hold the address; a server's status line could still echo the key.
  for (std::size_t at; !key.empty() && (at = message.find(key)) != std::string::npos;)
    message.replace(at, key.size(), "...");
  return "ERROR: Could not access Steam Web API ! (\"" + message + "\")";
}

void SteamBansReport() {
  CheckState& d = C();
  const std::string key = online::SteamApiKey();
  if (key.empty()) return ReportFailure(SteamNoKeyText);

  platform::MessagePump& pump = core::ThePump();
  ForgetOldRecords(d.SteamBans, pump.TickCount());
  std::vector<std::uint64_t> unknown;
  for (std::uint64_t id : SteamAccountsOf(d.Players))
    if (!d.SteamBans.contains(id)) unknown.push_back(id);
  if (!unknown.empty()) {
    const bool debug = core::G().OptDebug;
    if (debug) core::LogLine("Accessing Steam Web API ...");
    std::map<std::uint64_t, SteamBansEntry> found;
    try {
      found = AskSteam(key, unknown);
    } catch (const online::HttpError& error) {
      if (core::Closing()) return;  // a close ended the request: nobody waits for an answer
      return ReportFailure(SteamLookupFailure(error, key));
    }
    if (core::Closing()) return;
    if (debug) core::LogLine("Successful.");
    const std::uint32_t now = pump.TickCount();
    for (auto& [id, entry] : found) {
      entry.fetchedAt = now;
      d.SteamBans[id] = entry;
    }
  }

  const auto known = [&d](std::uint64_t id) -> const SteamBansEntry* {
    const auto found = d.SteamBans.find(id);
    return found == d.SteamBans.end() ? nullptr : &found->second;
  };
  const std::vector<std::string> lines = SteamBanLines(d.Players, known, NowUnix());
  for (const std::string& line : lines) core::LogLine(line);
  if (core::S().AutoSave && !AppendCheckLog(lines)) return;
  ShowInGame(lines);
  d.Players.clear();
}

}  // namespace checks
