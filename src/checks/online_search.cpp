#include "checks/online_search.h"

#include <string_view>

#include "checks/list_search.h"
#include "checks/marks.h"
#include "checks/player_id.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "online/http_client.h"
#include "online/service_hosts.h"

namespace checks {
namespace {

// Takes the text from at up to the next "//" and moves at past the "//"; a field without "//" after it is
// empty and ends the line. A moving position keeps a long line linear: erasing each field from the front
// of the rest would cost the square of the line's length.
bool TakeField(std::string_view line, std::size_t& at, std::string_view& field) {
  const auto end = line.find("//", at);
  if (end == std::string_view::npos) {
    field = {};
    return false;
  }
  field = line.substr(at, end - at);
  at = end + 2;
  return true;
}

void Report(std::vector<std::string>& ReportLines, const std::string& line) {
  core::LogLine(line);
  ReportLines.push_back(line);
}

// Whether the id can be asked about and its answer line given back to its player: it names an account (a
// Steam id or a WONID), so it is one id of the comma-separated list and nothing else. Whatever else a
// server prints in the uniqueid column (a placeholder, a name, "1&ids=2") is not asked about.
bool Askable(const std::string& id) {
  const IdKind kind = ClassifyId(id).kind;
  return kind == IdKind::Steam || kind == IdKind::Wonid;
}

// The players the request asks about, in table order, one per id sent: answer line k belongs to the k-th.
std::vector<const checks::PlayerEntry*> AskedPlayers(const checks::PlayerTable& players) {
  std::vector<const checks::PlayerEntry*> asked;
  for (const auto& player : players)
    if (Askable(player.uniqueid)) asked.push_back(&player);
  return asked;
}

}  // namespace

std::string MakeIdList(const checks::PlayerTable& players) {
  std::string IdList;
  for (const auto* player : AskedPlayers(players)) IdList += (IdList.empty() ? "" : ",") + player->uniqueid;
  return IdList;
}

std::string OnlineSearchPath(const checks::PlayerTable& players, const std::string& name, const std::string& pass) {
  return "/dbrequest.php?" +
         online::MakeQuery({{"tool", "Zandrovel"}, {"name", name}, {"pw", pass}, {"ids", MakeIdList(players)}});
}

std::vector<std::string> ListingDetails(const std::string& line) {
  std::vector<std::string> details;
  std::size_t at = 0;
  for (;;) {
    std::string_view f1, f2, f3, f4;
    const bool complete =
        TakeField(line, at, f1) && TakeField(line, at, f2) && TakeField(line, at, f3) && TakeField(line, at, f4);
    details.push_back(core::ConsoleText("  " + std::string(f1) + " " + std::string(f3) + " [" + std::string(f4) + "]"));
    if (!complete) break;
    // Another record follows only when its first field is at least two characters long.
    const auto next = line.find("//", at);
    if (next == std::string::npos || next - at < 2) break;
  }
  return details;
}

int ReadOnlineAnswer(const std::string& body, const checks::PlayerTable& players, std::vector<std::string>& ReportLines,
                     std::string& firstHit) {
  int hits = 0;
  const auto asked = AskedPlayers(players);
  const auto lines = core::SplitTextLines(body);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (core::StartsWith(line, "Note")) Report(ReportLines, "ERROR: Online Blacklist returns: " + line);
    if (core::Contains(line, "//") && k < asked.size()) {
      const checks::PlayerEntry& player = *asked[k];
      const bool trusted = TrustedByYou(player.uniqueid);
      if (firstHit.empty() && !trusted) firstHit = player.userid;
      Report(ReportLines, checks::ResultLine(player, "") + (trusted ? TrustedSuffix : ""));
      ++hits;
      for (const auto& detail : ListingDetails(line)) Report(ReportLines, detail);
    }
    core::ThePump().ProcessMessages();
    if (core::Closing()) break;  // the caller reports nothing after a close
  }
  return hits;
}

SearchOutcome SearchOnlineBlacklist(const checks::PlayerTable& players, std::vector<std::string>& ReportLines,
                                    std::string& VoteTarget) {
  const core::Settings& s = core::S();
  const bool debug = core::G().OptDebug;
  ReportLines.push_back("");
  std::string firstHit;
  // A table of placeholders only leaves nothing to ask about.
  if (MakeIdList(players).empty()) {
    const std::string count = checks::CountLine(0, "online Blacklist");
    core::LogLine(count);
    ReportLines.push_back(count);
    VoteTarget.clear();
    return SearchOutcome::Finished;
  }
  if (debug) core::LogLine("Accessing online Blacklist ...");
  try {
    const std::string body = online::HTTP().Get(
        online::ServiceUrl(online::BlacklistService(), OnlineSearchPath(players, s.LiveName, s.LivePass)));
    if (debug) core::LogLine("Successful.");
    const int hits = ReadOnlineAnswer(body, players, ReportLines, firstHit);
    // Reading the answer handles window messages: a close there leaves nobody waiting for the count.
    if (core::Closing()) return SearchOutcome::Stopped;
    const std::string count = checks::CountLine(hits, "online Blacklist");
    core::LogLine(count);
    if (debug) core::LogLine("Search in online Blacklist successful.");
    ReportLines.push_back(count);
    VoteTarget = firstHit;
    return SearchOutcome::Finished;
  } catch (const online::HttpStopped&) {
    return SearchOutcome::Stopped;  // the program closes: nobody waits for the answer
  } catch (const online::HttpError& error) {
    core::LogLine(std::string("ERROR: Online Blacklist does not respond ! (\"") + error.what() + "\")");
    ReportLines.push_back("ERROR: Online Blacklist does not respond !");
    VoteTarget = firstHit;
    return SearchOutcome::Failed;
  }
}

}  // namespace checks
