#include "checks/check_report.h"

#include <algorithm>

#include "checks/auto_report.h"
#include "checks/ban_lists.h"
#include "checks/check_state.h"
#include "checks/list_search.h"
#include "checks/marks.h"
#include "checks/marks_command.h"
#include "checks/online_search.h"
#include "checks/steam_bans.h"
#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/version.h"
#include "game/out_file.h"
#include "platform/files.h"

namespace checks {
namespace {

std::vector<std::string> HeaderLines(const CheckState& d) {
  return {std::string("Zandrovel ") + core::ProgramVersion + " check on " + d.DumpTime,
          std::string(core::HomePage) + " - Result (" + PlayerCount(d.Players.size()) + " total) :"};
}

// Said reports go out line by line, one out.cfg each, with a pause so that the server does not drop them.
// A player the player trusts is no finding: his lines are not said.
void SayReport(const std::string& sayPrefix, const std::vector<std::string>& ReportLines) {
  // A game in the background is told once per report; its lines are never pressed late.
  bool told = false;
  for (const std::string& line : ReportLines) {
    if (core::Closing()) return;  // a close stops the report: no further line is said
    if (line.empty() || line.ends_with(TrustedSuffix)) continue;
    // The quote is closed: a server's say handler drops a leading quote together with the text's last
    // character, which would otherwise be the line's own.
    game::WriteOutFile(sayPrefix + "\"" + core::Trim(core::ConsoleText(line)) + "\"");
    const auto pressed =
        game::PressTriggerKey(told ? game::WhenInBackground::Quiet : game::WhenInBackground::TellOnly);
    told = told || pressed == game::KeyResult::NotInFront;
    core::Delay(1000);
  }
}

void ShowReport(const std::vector<std::string>& ReportLines, const std::string& VoteTarget) {
  const core::Settings& s = core::S();
  std::vector<std::string> answer = PrivateAnswer(ReportLines);
  const bool vote = s.AutoVote && IsVoteTarget(VoteTarget);
  if (vote) answer.push_back((s.AVK ? "admin_vote_kick " : "vote ") + VoteTarget);
  // A vote pressed late could reach another server.
  game::SendAnswer(answer, vote ? game::WhenInBackground::TellOnly : game::WhenInBackground::PressWhenBack);
}

}  // namespace

std::vector<std::string> PrivateAnswer(const std::vector<std::string>& ReportLines) {
  std::vector<std::string> answer = {"developer 1", "echo"};
  for (const std::string& line : ReportLines)
    answer.push_back(line.empty() ? "echo" : game::Tagged(core::ConsoleText(line)));
  answer.push_back("developer 0");
  return answer;
}

bool IsVoteTarget(const std::string& userid) {
  return !userid.empty() && std::all_of(userid.begin(), userid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool AppendCheckLog(const std::vector<std::string>& ReportLines) {
  const CheckState& d = C();
  platform::files::ClearAttributes(CheckLogName);
  core::LogLine("Creating/opening Zandrovel.txt.");
  std::string text;
  if (!platform::files::Exists(CheckLogName)) text = "Zandrovel.txt - Zandrovel log file\r\n\r\n";
  text += std::string(54, '-') + "\r\n" + d.ServerAddress + " \"" + d.ServerName + "\"\r\n\r\n";
  for (const std::string& line : ReportLines) text += line + "\r\n";
  text += "\r\n";
  // Heading and report go out in one write, never one without the other.
  if (!platform::files::AppendAll(CheckLogName, text)) {
    core::LogLine("ERROR while creating/opening Zandrovel.txt !");
    return false;
  }
  core::LogLine("Zandrovel.txt written successfully.");
  return true;
}

void CheckReport() {
  CheckState& d = C();
  const core::Settings& s = core::S();
  d.StatusAttempts = 0;
  if (d.PendingMark) {
    const MarkRequest request = *d.PendingMark;
    d.PendingMark.reset();
    game::SendAnswer(MarkPlayer(d.Players, request));
    d.Players.clear();
    return;
  }
  if (d.Players.empty()) return;
  if (d.BansMode) return SteamBansReport();

  std::vector<std::string> ReportLines = HeaderLines(d);
  std::string VoteTarget;
  SearchOutcome outcome = SearchOutcome::Finished;
  // The player's own marks come first; they are his, so a said report leaves them out.
  bool markedAny = false;
  if (!d.CustomMode && d.SayPrefix.empty()) markedAny = AppendMarksSection(d.Players, ReportLines);
  if (d.CustomMode) {
    outcome = SearchCustomFile(d.Players, ReportLines);
  } else if (s.BrowsePB) {
    outcome = SearchBlacklistFile(d.Players, ReportLines, VoteTarget);
  } else if (s.BrowseLive && !s.LiveName.empty() && !s.LivePass.empty()) {
    outcome = checks::SearchOnlineBlacklist(d.Players, ReportLines, VoteTarget);
  }

  // A search that a close stopped has no result: nothing is logged to the file, shown or said.
  if (outcome == SearchOutcome::Stopped || core::Closing()) return;
  bool namedAny = !VoteTarget.empty() || markedAny;
  if (!d.CustomMode) {
    // The ban lists by address after the banned list or the online search; their first votable entry is
    // the vote target only when those named nobody.
    const BanListFindings lists = AppendBanListSections(d.Players, ReportLines);
    namedAny = namedAny || lists.namedAny;
    if (VoteTarget.empty()) VoteTarget = lists.voteTarget;
    // Steam's records end the report; they never make a vote target. A close during their lookup ends
    // the check without a result.
    if (!AppendSteamSection(d.Players, ReportLines, namedAny) || core::Closing()) return;
  }
  if (!d.CustomMode && s.AutoSave && namedAny && !AppendCheckLog(ReportLines)) return;

  if (!d.SayPrefix.empty())
    SayReport(d.SayPrefix, ReportLines);
  else
    ShowReport(ReportLines, VoteTarget);
  // What zvin showed is not shown again by an automatic check in this map.
  if (!d.CustomMode && d.SayPrefix.empty()) RememberShown(d.Players);
  d.Players.clear();
}

}  // namespace checks
