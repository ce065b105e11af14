/*
 * Decides whether an automatic check's status table names anybody not yet shown in this map, and
 * if so builds, logs, optionally saves and privately shows a report in zvin's shape. AR() holds
 * the set of shown players, keyed by ShownKey. NewMap empties that set, while RememberShown and
 * AutoCheckReport add to it. AutoCheckReport first drops the players already shown, then asks
 * ListedPlayers whether the rest names anybody, and only then runs the sections zvin's report
 * uses.
 */
#include "checks/auto_report.h"

#include <algorithm>

#include "checks/ban_lists.h"
#include "checks/check_report.h"
#include "checks/check_state.h"
#include "checks/list_search.h"
#include "checks/marks.h"
#include "checks/online_search.h"
#include "checks/steam_bans.h"
#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"
#include "game/out_file.h"

namespace checks {
namespace {

// A player as the shown set knows him: his account, whatever the spelling; another id by its text.
std::string ShownKey(const PlayerEntry& player) {
  // An id MarkKey gives no key for is known by its trimmed text, so a blank id yields an empty
  // key, which is never stored.
  const std::string key = MarkKey(player.uniqueid);
  return key.empty() ? core::Trim(player.uniqueid) : key;
}

bool MarkedAsFinding(const PlayerEntry& player) {
  const Mark* mark = FindMark(player.uniqueid);
  // Any mark whose verdict is not "trusted" counts as a finding; an unmarked player is none.
  return mark != nullptr && mark->verdict != "trusted";
}

// Shown privately, as zvin shows its report, but never with a vote line.
void ShowAutoReport(const std::vector<std::string>& ReportLines) { game::SendAnswer(PrivateAnswer(ReportLines)); }

}  // namespace

AutoReportState& AR() {
  static AutoReportState state;
  return state;
}

std::string AutoCheckHeader(std::size_t named) {
  // For example, named 1 gives "1 new player" and named 3 gives "3 new players".
  return "Zandrovel automatic check: " + (named == 1 ? std::string("1 new player") : std::to_string(named) + " new players");
}

void NewMap() { AR().shownThisMap.clear(); }

std::vector<bool> ListedPlayers(const PlayerTable& players) {
  std::vector<bool> listed(players.size(), false);
  std::optional<std::vector<bool>> banned;
  // banned stays empty unless BrowsePB is on, and then the blacklist file names nobody below.
  if (core::S().BrowsePB) banned = NamedByBlacklistFile(players);
  // The index is checked against steam's size before it is read.
  const std::vector<bool> steam = SteamBannedPlayers(players, true);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerEntry& player = players[i];
    // A trusted player stays false even when a list names him.
    if (TrustedByYou(player.uniqueid)) continue;
    listed[i] = MarkedAsFinding(player) || (banned && (*banned)[i]) || NamedByUsedBanList(player.uniqueid) ||
                (i < steam.size() && steam[i]);
  }
  return listed;
}

void RememberShown(const PlayerTable& players) {
  const bool blacklistSearched = core::S().BrowsePB;
  // The records zvin's Steam section showed: known already, nothing is asked.
  const std::vector<bool> steam = SteamBannedPlayers(players, false);
  for (std::size_t i = 0; i < players.size(); ++i) {
    const PlayerEntry& player = players[i];
    if (TrustedByYou(player.uniqueid)) continue;
    // The banned list's search marks the players it lists as reported.
    if ((blacklistSearched && player.reported) || MarkedAsFinding(player) || NamedByUsedBanList(player.uniqueid) ||
        steam[i]) {
      const std::string key = ShownKey(player);
      // A player with an empty key is not remembered, so he may be shown again.
      if (!key.empty()) AR().shownThisMap.insert(key);
    }
  }
}

bool AutoCheckReport() {
  CheckState& d = C();
  const core::Settings& s = core::S();
  AutoReportState& state = AR();
  const std::size_t total = d.Players.size();
  PlayerTable fresh;
  for (const PlayerEntry& player : d.Players) {
    const std::string key = ShownKey(player);
    // A player with an empty key always counts as fresh.
    if (key.empty() || state.shownThisMap.count(key) == 0) fresh.push_back(player);
  }
  // The table is emptied on every path, including each early return below.
  d.Players.clear();
  if (fresh.empty()) return false;
  // listed is indexed like fresh and is read again when the shown players are remembered.
  const std::vector<bool> listed = ListedPlayers(fresh);
  const std::size_t named = static_cast<std::size_t>(std::count(listed.begin(), listed.end(), true));
  // Nothing has been logged yet, so a check that names nobody leaves no trace.
  if (named == 0 || core::Closing()) return false;

  // total counts the whole table, including players left out as shown; for example, 12 players
  // with 10 shown before and 1 of the 2 fresh named give "1 new player" and "12 total".
  std::vector<std::string> ReportLines = {AutoCheckHeader(named), std::string(core::HomePage) + " - Result (" +
                                                                     PlayerCount(total) + " total) :"};
  core::LogLine("");
  core::LogLine("[" + d.DumpTime + "] " + ReportLines.front());
  AppendMarksSection(fresh, ReportLines);
  std::string VoteTarget;  // never used: an automatic check starts no vote
  SearchOutcome outcome = SearchOutcome::Finished;
  if (s.BrowsePB) {
    outcome = SearchBlacklistFile(fresh, ReportLines, VoteTarget);
  } else if (s.BrowseLive && !s.LiveName.empty() && !s.LivePass.empty()) {
    outcome = SearchOnlineBlacklist(fresh, ReportLines, VoteTarget);
  }
  // A stopped search abandons the report without remembering anybody, so a later check may name
  // them.
  if (outcome == SearchOutcome::Stopped || core::Closing()) return false;
  AppendBanListSections(fresh, ReportLines);
  bool steamNamed = false;
  if (!AppendSteamSection(fresh, ReportLines, steamNamed) || core::Closing()) return false;
  // When saving is on and the write fails, nothing is shown or remembered.
  if (s.AutoSave && !AppendCheckLog(ReportLines)) return false;
  ShowAutoReport(ReportLines);
  // Only listed fresh players are remembered; fresh players nobody named stay eligible for later
  // checks.
  for (std::size_t i = 0; i < fresh.size(); ++i)
    if (listed[i] && !ShownKey(fresh[i]).empty()) state.shownThisMap.insert(ShownKey(fresh[i]));
  return true;
}

}  // namespace checks
