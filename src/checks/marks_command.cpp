/*
 * Turns a typed zvmark line into a MarkRequest and carries it out against the player table of the
 * second dump. ParseMarkCommand checks the number and the verdict and cleans the note. MarkPlayer
 * finds the player by userid, derives the mark key and writes or clears the mark through the marks
 * store. Every outcome, success or error, becomes one logged line that Answer wraps into console
 * commands.
 */
#include "checks/marks_command.h"

#include <algorithm>
#include <ctime>

#include "checks/marks.h"
#include "core/runtime.h"
#include "core/text.h"
#include "game/out_file.h"

namespace checks {
namespace {

bool AllDigits(const std::string& text) {
  // At most nine digits are accepted, so a longer number is refused as no userid.
  return !text.empty() && text.size() <= 9 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The note as it may be kept: no control character, at most MarkNoteMax bytes, never cut inside a letter.
std::string CleanNote(const std::string& typed) {
  std::string note;
  for (char c : typed)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) note += c;
  note = core::Trim(note);
  if (note.size() > MarkNoteMax) {
    std::size_t end = MarkNoteMax;
    while (end > 0 && (static_cast<unsigned char>(note[end]) & 0xC0) == 0x80) --end;
    note.resize(end);
  }
  // Trimmed again because the cut may leave a trailing blank.
  return core::Trim(note);
}

std::vector<std::string> Answer(const std::string& line) {
  return {"developer 1", "echo", game::Tagged(core::ConsoleText(line)), "developer 0"};
}

}  // namespace

std::optional<MarkRequest> ParseMarkCommand(const std::string& text) {
  const std::string typed = core::Trim(text);
  const auto firstBlank = typed.find_first_of(" \t");
  std::string userid = typed.substr(0, firstBlank);
  // Both "12" and "#12", as status prints it, give "12".
  if (!userid.empty() && userid.front() == '#') userid.erase(0, 1);
  // A number with nothing after it is no command.
  if (!AllDigits(userid) || firstBlank == std::string::npos) return std::nullopt;
  const std::string rest = core::Trim(typed.substr(firstBlank));
  const auto secondBlank = rest.find_first_of(" \t");
  // The verdict is compared in lower case, so "Cheater" is accepted.
  const std::string verdict = core::LowerCase(rest.substr(0, secondBlank));
  if (verdict != "cheater" && verdict != "suspicious" && verdict != "trusted" && verdict != "clear")
    return std::nullopt;
  MarkRequest request{userid, verdict, ""};
  // The note is optional; one made only of control characters ends up empty.
  if (secondBlank != std::string::npos) request.note = CleanNote(rest.substr(secondBlank));
  return request;
}

std::vector<std::string> MarkUsageAnswer() {
  core::LogLine(MarkUsage);
  return Answer(MarkUsage);
}

std::vector<std::string> MarkPlayer(const PlayerTable& players, const MarkRequest& request) {
  const auto player = std::find_if(players.begin(), players.end(),
                                   [&](const PlayerEntry& entry) { return entry.userid == request.userid; });
  std::string line;
  if (player == players.end()) {
    line = "ERROR: No player #" + request.userid + " on this server !";
  } else if (const std::string key = MarkKey(player->uniqueid); key.empty()) {
    line = "ERROR: #" + player->userid + " " + player->name + " has no id that can be marked !";
  } else {
    const std::string who = "#" + player->userid + " " + player->name + " (" + player->uniqueid + ")";
    if (request.verdict == "clear") {
      bool removed = false;
      // Memory is checked first, so clearing an unmarked player writes nothing. The removed flag
      // covers a mark that another writer deleted in the meantime.
      if (FindMark(player->uniqueid) == nullptr) {
        line = who + " has no mark.";
      } else if (!WriteMark(key, std::nullopt, &removed)) {
        line = "ERROR while writing marks.json !";
      } else {
        line = removed ? "Mark of " + who + " removed." : who + " has no mark.";
      }
    } else {
      // The mark stores the name as the server prints it now, with the current time.
      const Mark mark{key, request.verdict, request.note, player->name, static_cast<std::int64_t>(std::time(nullptr))};
      line = WriteMark(key, mark) ? "Marked " + who + " as " + request.verdict +
                                        (request.note.empty() ? "" : ": " + request.note)
                                  : "ERROR while writing marks.json !";
    }
  }
  core::LogLine(line);
  return Answer(line);
}

}  // namespace checks
