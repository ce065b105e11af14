#include "online/gametiger.h"

#include <algorithm>
#include <cctype>

#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/text.h"
#include "game/out_file.h"
#include "online/http_client.h"
#include "online/service_hosts.h"

namespace online {
namespace {

// Replaces every occurrence of the lower-case word in any letter case.
std::string ReplaceAnyCase(const std::string& text, const std::string& word, const std::string& by) {
  const std::string lower = core::LowerCase(text);
  std::string result;
  std::size_t from = 0;
  for (auto at = lower.find(word); at != std::string::npos; at = lower.find(word, from)) {
    result += text.substr(from, at - from) + by;
    from = at + word.size();
  }
  return result + text.substr(from);
}

// The next cell up to its "[EOS]". Without one the cell is empty and four characters of the rest go.
std::string TakeCell(std::string& rest) {
  const auto end = rest.find("[EOS]");
  if (end == std::string::npos) {
    rest.erase(0, std::min<std::size_t>(4, rest.size()));
    return "";
  }
  std::string cell = rest.substr(0, end);
  rest.erase(0, end + 5);
  return cell;
}

}  // namespace

std::string StripTags(const std::string& text) {
  std::string result;
  std::size_t from = 0;
  for (auto open = text.find('<'); open != std::string::npos; open = text.find('<', from)) {
    result += text.substr(from, open - from);
    const auto close = text.find('>', open);
    if (close == std::string::npos) return result;
    from = close + 1;
  }
  return result + text.substr(from);
}

std::string TigerRow(const std::string& line) {
  std::string rest = ReplaceAnyCase(line, "</td>", "[EOS]");
  rest = ReplaceAnyCase(rest, "&nbsp;", "");
  rest = StripTags(rest);
  rest = core::ConsoleText(rest);
  std::string cells[6];
  for (auto& cell : cells) cell = TakeCell(rest);
  return cells[0].substr(0, 15) + "   " + cells[2] + "   " + cells[4] + "   " + cells[5];
}

std::vector<std::string> TigerAnswer(const std::string& page) {
  std::vector<std::string> answer = {"developer 1", "echo", game::Tagged("Player   Server   Map   Count")};
  const auto lines = core::SplitTextLines(page);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == TigerMarker) {
      // The line after the marker is the table's head, never a result.
      std::size_t row = i + 2;
      for (; row < lines.size() && lines[row] != "</table>"; ++row) {
        answer.push_back("echo \"" + TigerRow(lines[row]) + "\"");
        core::ThePump().ProcessMessages();
      }
      i = row;
    }
    core::ThePump().ProcessMessages();
  }
  answer.push_back("echo");
  answer.push_back("developer 0");
  return answer;
}

void GameTigerSearch(const std::string& searchText) {
  std::string page;
  try {
    page = HTTP().Get(ServiceUrl(GameTigerService(), "/search?" + MakeQuery({{"game", "all"}, {"player", searchText}})));
  } catch (const HttpStopped&) {
    return;  // the program closes: nothing more goes into the game
  } catch (const HttpError& error) {
    core::LogLine(std::string("ERROR: GameTiger does not respond ! (\"") + error.what() + "\")");
    // The player waits in the game for an answer: the failure is shown there too.
    if (!core::Closing())
      game::SendAnswer(
          {"developer 1", "echo", game::Tagged("ERROR: GameTiger does not respond !"), "echo", "developer 0"});
    return;
  }
  game::SendAnswer(TigerAnswer(page));
}

}  // namespace online
