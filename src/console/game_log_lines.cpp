#include "console/game_log_lines.h"

#include <algorithm>

#include "core/text.h"

namespace console {
namespace {

constexpr std::string_view kConnected = " connected";
constexpr std::string_view kJoined = " has joined the game";
constexpr std::string_view kServerNumber = "Server #";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The "Server #" line: the words and the server's number, nothing else.
bool IsServerNumberLine(std::string_view line) {
  if (!line.starts_with(kServerNumber)) return false;
  std::string_view rest = line.substr(kServerNumber.size());
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  return !rest.empty() && std::all_of(rest.begin(), rest.end(), IsDigit);
}

}  // namespace

GameLogLine ReadGameLogLine(std::string_view raw) {
  const std::string_view line = core::TrimView(raw);
  // Chat puts a colon and a blank after the speaker's name ("(Counter-Terrorist) Bob :  text", "Bob: text"):
  // what follows is anybody's text. A joining name holding ": " is missed rather than chat misread.
  if (line.find(": ") != std::string_view::npos) return {};
  if (line == "execing zv.cfg") return {GameLogEvent::ScriptRan, ""};
  if (IsServerNumberLine(line)) return {GameLogEvent::MapStart, ""};
  for (std::string_view tail : {kConnected, kJoined}) {
    if (line.size() > tail.size() && line.ends_with(tail)) {
      const std::string_view name = core::TrimView(line.substr(0, line.size() - tail.size()));
      if (!name.empty()) return {GameLogEvent::Join, std::string(name)};
    }
  }
  return {};
}

}  // namespace console
