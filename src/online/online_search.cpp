/*
 * Queries the online Blacklist for a table of players and reports its hits. OnlineSearchPath joins
 * the configured name and password with every player's unique id. SearchOnlineBlacklist fetches
 * that path through the shared HTTP client and hands the body to ReadOnlineAnswer, which pairs
 * answer line k with player k. Each reported line goes both to the log and to ReportLines, and the
 * first hit's userid becomes VoteTarget.
 */
#include "online/online_search.h"

#include "dump/list_search.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "shell/globals.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/text.h"

namespace online {
namespace {

// Takes the text before the next "//" and removes it with the "//"; a field without "//" after it is empty
// and ends the line.
bool TakeField(std::string& rest, std::string& field) {
  // For "a//b//" the field is "a" and rest becomes "b//". With no "//" left, the field is cleared.
  const auto end = rest.find("//");
  if (end == std::string::npos) {
    field.clear();
    return false;
  }
  field = rest.substr(0, end);
  rest.erase(0, end + 2);
  return true;
}

void Report(std::vector<std::string>& ReportLines, const std::string& line) {
  shell::LogLine(line);
  ReportLines.push_back(line);
}

}  // namespace

std::string MakeIdList(const dump::PlayerTable& players) {
  std::string IdList;
  // The ids are joined by commas, so "a" and "b" give "a,b". An empty table gives "".
  for (const auto& player : players) IdList += (IdList.empty() ? "" : ",") + player.uniqueid;
  return IdList;
}

std::string OnlineSearchPath(const dump::PlayerTable& players, const std::string& name, const std::string& pass) {
  return "/dbrequest.php?tool=Zandrovel&name=" + name + "&pw=" + pass + "&ids=" + MakeIdList(players);
}

std::vector<std::string> ListingDetails(const std::string& line) {
  std::vector<std::string> details;
  std::string rest = line;
  for (;;) {
    std::string f1, f2, f3, f4;
    // The && chain stops at the first missing field and leaves the later fields empty, yet that
    // partial record is still added before the loop ends. "n1//x//n3//n4//" gives "  n1 n3 [n4]"
    // before WithoutQuotes.
    const bool complete = TakeField(rest, f1) && TakeField(rest, f2) && TakeField(rest, f3) && TakeField(rest, f4);
    details.push_back(shell::WithoutQuotes("  " + f1 + " " + f3 + " [" + f4 + "]"));
    if (!complete) break;
    // Another record follows only when its first field is at least two characters long.
    const auto next = rest.find("//");
    if (next == std::string::npos || next < 2) break;
  }
  return details;
}

int ReadOnlineAnswer(const std::string& body, const dump::PlayerTable& players, std::vector<std::string>& ReportLines,
                     std::string& firstHit) {
  int hits = 0;
  const auto lines = shell::SplitTextLines(body);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& line = lines[k];
    if (shell::StartsWith(line, "Note")) Report(ReportLines, "ERROR: Online Blacklist returns: " + line);
    // Lines are matched to players by position, so answer lines past the end of the table are
    // never counted as hits. A "Note" line that holds "//" is also a hit.
    if (shell::Contains(line, "//") && k < players.size()) {
      const dump::PlayerEntry& player = players[k];
      if (firstHit.empty()) firstHit = player.userid;
      Report(ReportLines, dump::ResultLine(player, ""));
      ++hits;
      for (const auto& detail : ListingDetails(line)) Report(ReportLines, detail);
    }
    // Window messages are handled after every line, hit or not.
    shell::TheHost().ProcessMessages();
  }
  return hits;
}

void SearchOnlineBlacklist(const dump::PlayerTable& players, std::vector<std::string>& ReportLines,
                           std::string& VoteTarget) {
  const shell::Settings& s = shell::S();
  const bool debug = shell::G().OptDebug;
  // The empty first line separates this report from what came before it.
  ReportLines.push_back("");
  std::string firstHit;
  if (debug) shell::LogLine("Accessing online Blacklist ...");
  try {
    const std::string body =
        HTTP().Get(ServiceUrl(BlacklistService(), OnlineSearchPath(players, s.LiveName, s.LivePass)));
    if (debug) shell::LogLine("Successful.");
    const int hits = ReadOnlineAnswer(body, players, ReportLines, firstHit);
    const std::string count = dump::CountLine(hits, "online Blacklist");
    shell::LogLine(count);
    if (debug) shell::LogLine("Search in online Blacklist successful.");
    ReportLines.push_back(count);
  } catch (const HttpError& error) {
    shell::LogLine(std::string("ERROR: Online Blacklist does not respond ! (\"") + error.what() + "\")");
    ReportLines.push_back("ERROR: Online Blacklist does not respond !");
  }
  // VoteTarget is assigned after success and failure alike, and it is empty when no line matched.
  VoteTarget = firstHit;
}

}  // namespace online
