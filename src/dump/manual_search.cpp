#include "dump/manual_search.h"

#include <algorithm>

#include "dump/list_search.h"
#include "dump/player_table.h"
#include "online/online_search.h"
#include "shell/menus.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/text.h"
#include "shell/version.h"

namespace dump {
namespace {

// A second search from the icon's menu while the dialog or the result is open would overlap the first.
bool searchOpen = false;

void RunSearch(platform::Host& host, const std::string& typed) {
  const std::string time = host.NowText();
  shell::LogLine("");
  shell::LogLine("[" + time + "] Manual search");
  // A table of its own: a check running from the dump poller in the meantime keeps its players.
  PlayerTable players;
  for (const auto& id : ParseIdList(typed)) players.push_back({"", "", id, false});
  if (players.empty()) return;

  std::vector<std::string> ReportLines = {
      std::string("Zandrovel ") + shell::ProgramVersion + " check on " + time,
      std::string(shell::HomePage) + " - Result (" + PlayerCount(players.size()) + " total):",
  };
  const shell::Settings& s = shell::S();
  std::string VoteTarget;  // not used by the manual search
  if (s.BrowsePB) {
    SearchBlacklistFile(players, ReportLines, VoteTarget);
  } else if (s.BrowseLive && !s.LiveName.empty() && !s.LivePass.empty()) {
    online::SearchOnlineBlacklist(players, ReportLines, VoteTarget);
  }
  SearchCustomFile(players, ReportLines);
  shell::ShowMessage(host, shell::JoinTextLines(ReportLines));
}

}  // namespace

std::vector<std::string> ParseIdList(const std::string& typed) {
  std::string IdList = typed + ",";
  IdList.erase(std::remove(IdList.begin(), IdList.end(), ' '), IdList.end());
  std::vector<std::string> ids;
  for (auto comma = IdList.find(','); comma != std::string::npos; comma = IdList.find(',')) {
    if (comma > 0) ids.push_back(IdList.substr(0, comma));
    IdList.erase(0, comma + 1);
  }
  return ids;
}

void mnuWONIDClick(shell::MainForm& form) {
  if (searchOpen) return;
  searchOpen = true;
  form.host.SetMenuItemState(shell::mnuWONID, false, false);
  if (auto typed = form.host.ShowSearchDialog()) RunSearch(form.host, *typed);
  form.host.SetMenuItemState(shell::mnuWONID, true, false);
  searchOpen = false;
}

}  // namespace dump
