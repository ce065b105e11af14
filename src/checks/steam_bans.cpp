#include "checks/steam_bans.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "checks/check_report.h"
#include "checks/list_search.h"
#include "checks/listed_accounts.h"
#include "checks/marks.h"
#include "checks/steam_friends.h"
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
void ShowInGame(const std::vector<std::string>& lines) { game::SendAnswer(PrivateAnswer(lines)); }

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
    hits.push_back(ResultLine(player, SteamBanDetails(entry->record, age)) +
                   (TrustedByYou(player.uniqueid) ? TrustedSuffix : ""));
  }
  std::vector<std::string> lines = {"Steam ban records of " + std::to_string(steamPlayers) + " players :"};
  lines.insert(lines.end(), hits.begin(), hits.end());
  lines.push_back(PlayerCount(banned) + " with Steam bans.");
  return lines;
}

std::string SteamLookupFailure(const online::HttpError& error, const std::string& key) {
  const int status = error.status();
  if (status == 401 || status == 403)
    return "ERROR: The Steam Web API refused the key ! (HTTP " + std::to_string(status) +
           ") Check it in Options, Steam Web API key ...";
  if (status == 429) {
    // Retry-After in seconds; its other form, a date, is not told.
    const std::string wait = core::Trim(online::HeaderValue(error.headers(), "retry-after"));
    const bool seconds = !wait.empty() && wait.size() <= 9 &&
                         std::all_of(wait.begin(), wait.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (seconds) return std::string(SteamTooManyRequestsText) + " Try again in " + wait + " seconds.";
    return SteamTooManyRequestsText;
  }
  std::string message = error.what();
  // The client's texts never hold the address; a server's status line could still echo the key.
  for (std::size_t at; !key.empty() && (at = message.find(key)) != std::string::npos;)
    message.replace(at, key.size(), "...");
  return "ERROR: Could not access Steam Web API ! (\"" + message + "\")";
}

namespace {

enum class Lookup { Done, Failed, Stopped };

// Asks the API about the present accounts not known from the last ten minutes and keeps the answers.
// Failed: failure holds the line to report.
Lookup LookUpBans(const std::string& key, const PlayerTable& players, std::string& failure) {
  CheckState& d = C();
  platform::MessagePump& pump = core::ThePump();
  ForgetOldRecords(d.SteamBans, pump.TickCount());
  std::vector<std::uint64_t> unknown;
  for (std::uint64_t id : SteamAccountsOf(players))
    if (!d.SteamBans.contains(id)) unknown.push_back(id);
  if (unknown.empty()) return Lookup::Done;
  const bool debug = core::G().OptDebug;
  if (debug) core::LogLine("Accessing Steam Web API ...");
  std::map<std::uint64_t, SteamBansEntry> found;
  try {
    found = AskSteam(key, unknown);
  } catch (const online::HttpError& error) {
    if (core::Closing()) return Lookup::Stopped;  // a close ended the request: nobody waits for an answer
    failure = SteamLookupFailure(error, key);
    return Lookup::Failed;
  }
  if (core::Closing()) return Lookup::Stopped;
  if (debug) core::LogLine("Successful.");
  const std::uint32_t now = pump.TickCount();
  for (auto& [id, entry] : found) {
    entry.fetchedAt = now;
    d.SteamBans[id] = entry;
  }
  return Lookup::Done;
}

const SteamBansEntry* KnownRecord(std::uint64_t id) {
  const auto found = C().SteamBans.find(id);
  return found == C().SteamBans.end() ? nullptr : &found->second;
}

// A friend list is at most a few thousand ids; this bounds what a broken answer may cost.
constexpr std::size_t kFriendListMaxBytes = 8u << 20;

struct FriendsLookup {
  bool stopped = false;
  std::size_t unread = 0;  // lists not asked within the time, or whose request failed
};

// Asks for the friend lists of the present accounts not known from the last hour, one after another and all
// within FriendsLookupBudgetMs. A private list (401) is kept as such; any other failure loses that list only.
// After a 429 the API is not asked again in this lookup.
FriendsLookup LookUpFriends(const std::string& key, const PlayerTable& players) {
  CheckState& d = C();
  platform::MessagePump& pump = core::ThePump();
  const std::uint32_t start = pump.TickCount();
  std::erase_if(d.FriendLists,
                [start](const auto& item) { return start - item.second.fetchedAt >= FriendListsCacheMs; });
  online::HttpClient& http = online::HTTP();
  const std::string service = online::SteamApiService();
  FriendsLookup lookup;
  bool waitAsked = false;
  for (std::uint64_t id : SteamAccountsOf(players)) {
    if (d.FriendLists.contains(id)) continue;
    const std::uint32_t spent = pump.TickCount() - start;
    if (waitAsked || spent >= FriendsLookupBudgetMs) {
      ++lookup.unread;
      continue;
    }
    FriendListEntry entry;
    try {
      online::HttpRequest request;
      request.url = online::ServiceUrl(service, online::FriendListPath(key, id));
      request.maxBodyBytes = kFriendListMaxBytes;
      request.deadlineMs = FriendsLookupBudgetMs - spent;
      entry.friends = online::ReadFriendList(http.Request(request).body);
    } catch (const online::HttpError& error) {
      if (core::Closing() || dynamic_cast<const online::HttpStopped*>(&error) != nullptr) {
        lookup.stopped = true;
        return lookup;
      }
      if (error.status() != 401) {
        ++lookup.unread;
        waitAsked = waitAsked || error.status() == 429;
        continue;
      }
      entry.isPrivate = true;
    }
    if (core::Closing()) {
      lookup.stopped = true;
      return lookup;
    }
    entry.fetchedAt = pump.TickCount();
    d.FriendLists[id] = std::move(entry);
  }
  return lookup;
}

bool HasVacOrGameBan(const online::SteamBanRecord& r) { return r.vacBanned || r.vacBans > 0 || r.gameBans > 0; }

// The friends rule: never a friend the player trusts; a present one with a VAC or game ban, one the player
// marked, or one a list names.
FriendReason ListedFriendReason(const ListedAccounts& lists) {
  auto marks = std::make_shared<std::unordered_map<std::string, std::string>>();
  for (const Mark& mark : MS().marks) marks->emplace(mark.id, mark.verdict);
  return [&lists, marks](std::uint64_t id64, const PlayerEntry* present) -> std::optional<std::string> {
    const auto account = SteamAccountOf64(id64);
    if (!account) return std::nullopt;
    const auto mark = marks->find(MarkKey(SteamIdText(*account)));
    if (mark != marks->end() && mark->second == "trusted") return std::nullopt;
    if (present != nullptr) {
      const SteamBansEntry* entry = KnownRecord(id64);
      if (entry != nullptr && HasVacOrGameBan(entry->record)) return std::string("Steam ban");
    }
    if (mark != marks->end()) return std::string("your mark");
    return lists.Naming(*account);
  };
}

}  // namespace

void SteamBansReport() {
  CheckState& d = C();
  const std::string key = online::SteamApiKey();
  if (key.empty()) return ReportFailure(SteamNoKeyText);

  std::string failure;
  switch (LookUpBans(key, d.Players, failure)) {
    case Lookup::Stopped:
      return;
    case Lookup::Failed:
      return ReportFailure(failure);
    case Lookup::Done:
      break;
  }
  const FriendsLookup friends = LookUpFriends(key, d.Players);
  if (friends.stopped) return;

  std::vector<std::string> lines = SteamBanLines(d.Players, KnownRecord, NowUnix());
  const ListedAccounts lists;
  const auto listOf = [&d](std::uint64_t id) -> const FriendListEntry* {
    const auto found = d.FriendLists.find(id);
    return found == d.FriendLists.end() ? nullptr : &found->second;
  };
  const ListedFriends listed = ListedFriendsOf(d.Players, listOf, ListedFriendReason(lists));
  // The friends' lines go before the count line, their own counts after it.
  lines.insert(lines.end() - 1, listed.lines.begin(), listed.lines.end());
  for (const std::string& line : {ListedFriendsCountLine(listed.players), UnreadFriendListsLine(friends.unread)})
    if (!line.empty()) lines.push_back(line);
  for (const std::string& line : lines) core::LogLine(line);
  if (core::S().AutoSave && !AppendCheckLog(lines)) return;
  ShowInGame(lines);
  d.Players.clear();
}

std::vector<bool> SteamBannedPlayers(const PlayerTable& players, bool ask) {
  std::vector<bool> banned(players.size(), false);
  if (!core::S().SteamInChecks) return banned;
  const std::string key = online::SteamApiKey();
  if (key.empty()) return banned;
  std::string failure;
  if (ask && LookUpBans(key, players, failure) == Lookup::Stopped) return banned;
  for (std::size_t i = 0; i < players.size(); ++i) {
    const SteamBansEntry* entry = KnownRecord(SteamId64Of(core::Trim(players[i].uniqueid)));
    banned[i] = entry != nullptr && HasSteamBan(entry->record);
  }
  return banned;
}

bool AppendSteamSection(const PlayerTable& players, std::vector<std::string>& ReportLines, bool& namedAny) {
  if (!core::S().SteamInChecks) return true;
  const std::string key = online::SteamApiKey();
  if (key.empty()) return true;
  std::string failure;
  const Lookup lookup = LookUpBans(key, players, failure);
  if (lookup == Lookup::Stopped) return false;
  ReportLines.emplace_back();
  std::vector<std::string> lines;
  if (lookup == Lookup::Failed) {
    lines = {failure};
  } else {
    lines = SteamBanLines(players, KnownRecord, NowUnix());
    lines.erase(lines.begin());  // no header in a check: the check's own stands above
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      if (!lines[i].ends_with(TrustedSuffix)) namedAny = true;
  }
  for (const std::string& line : lines) {
    core::LogLine(line);
    ReportLines.push_back(line);
  }
  return true;
}

}  // namespace checks
