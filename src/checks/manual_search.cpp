#include "checks/manual_search.h"

#include <algorithm>

#include "checks/ban_lists.h"
#include "checks/list_search.h"
#include "checks/marks.h"
#include "checks/online_search.h"
#include "checks/player_id.h"
#include "checks/player_table.h"
#include "checks/profile_link.h"
#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"

namespace checks {
void ManualSearch(const std::string& typed) {
  const std::string time = core::TheCalendar().NowText();
  core::LogLine("");
  core::LogLine("[" + time + "] Manual search");
  // A table of its own: a check running from the dump poller in the meantime keeps its players. A word
  // that is no id, or a placeholder, could never be found: it is told instead of searched.
  PlayerTable players;
  std::vector<std::string> skipped;
  for (const auto& word : ParseIdList(typed)) {
    // A pasted profile address is searched as its account; one that cannot be read is told why.
    const TypedAccount account = AccountOfTypedWord(word);
    if (account.stopped) return;
    if (!account.error.empty()) {
      skipped.push_back(account.error);
      continue;
    }
    const TypedId kind = ClassifyTypedId(account.id);
    if (kind == TypedId::Steam || kind == TypedId::Wonid)
      players.push_back({"", "", account.id, false});
    else
      skipped.push_back(word + " is no Steam id or WONID and was not searched.");
  }
  if (players.empty() && skipped.empty()) return;
  for (const std::string& line : skipped) core::LogLine(line);
  if (players.empty()) return core::ShowMessage(core::JoinTextLines(skipped));

  std::vector<std::string> ReportLines = {
      std::string("Zandrovel ") + core::ProgramVersion + " check on " + time,
      std::string(core::HomePage) + " - Result (" + PlayerCount(players.size()) + " total):",
  };
  ReportLines.insert(ReportLines.end(), skipped.begin(), skipped.end());
  AppendMarksSection(players, ReportLines);
  const core::Settings& s = core::S();
  std::string VoteTarget;  // not used by the manual search
  SearchOutcome outcome = SearchOutcome::Finished;
  if (s.BrowsePB) {
    outcome = SearchBlacklistFile(players, ReportLines, VoteTarget);
  } else if (s.BrowseLive && !s.LiveName.empty() && !s.LivePass.empty()) {
    outcome = checks::SearchOnlineBlacklist(players, ReportLines, VoteTarget);
  }
  // A close stops the search: no further search, and no box that would claim a result and hold the exit.
  if (outcome == SearchOutcome::Stopped || core::Closing()) return;
  AppendBanListSections(players, ReportLines);
  if (SearchCustomFile(players, ReportLines) == SearchOutcome::Stopped || core::Closing()) return;
  core::ShowMessage(core::JoinTextLines(ReportLines));
}

std::vector<std::string> ParseIdList(const std::string& typed) {
  std::string IdList = typed + ",";
  IdList.erase(std::remove(IdList.begin(), IdList.end(), ' '), IdList.end());
  std::vector<std::string> ids;
  // A moving position: erasing each id from the front would cost the square of the text's length.
  std::size_t start = 0;
  for (auto comma = IdList.find(','); comma != std::string::npos; comma = IdList.find(',', start)) {
    if (comma > start) ids.push_back(IdList.substr(start, comma - start));
    start = comma + 1;
  }
  return ids;
}

}  // namespace checks
