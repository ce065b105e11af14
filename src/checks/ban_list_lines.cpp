#include "checks/ban_list_lines.h"

#include "checks/list_entries.h"
#include "checks/player_id.h"

namespace checks {
namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

inline std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The next word of text (blanks before it skipped); text keeps what follows it.
inline std::string_view NextWord(std::string_view& text) {
  std::size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  std::size_t end = start;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view word = text.substr(start, end - start);
  text.remove_prefix(end);
  return word;
}

// The console reads its commands without case.
bool IsWord(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((word[i] | 0x20) != lower[i]) return false;
  return true;
}

// The first "//": memchr looks for each "/".
std::size_t FindSlashes(std::string_view text) {
  for (auto at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1))
    if (at + 1 < text.size() && text[at + 1] == '/') return at;
  return std::string_view::npos;
}

enum class LineSort {
  Skipped,       // blank, a comment, or a command the game's ban files also hold
  NamesAccount,  // added to the index
  NamesNobody,   // a list's line whose id is a placeholder or no id at all
  Foreign,       // anything else: text that is no list's
};

// "banid {minutes} {id} [kick] [// reason]" after its "banid": the game bans whatever its second word
// names, whatever follows it before the comment ("kick" or not).
LineSort ReadBanidLine(std::string_view rest, BanListIndex::Builder& builder) {
  const std::size_t slashes = FindSlashes(rest);
  std::string_view fields = rest.substr(0, slashes);
  const std::string_view reason = slashes == std::string_view::npos ? "" : Trimmed(rest.substr(slashes + 2));
  NextWord(fields);  // the minutes
  const std::string_view id = NextWord(fields);
  const PlayerId player = ClassifyId(id);
  if (player.kind == IdKind::Steam) {
    builder.AddAccount(player.account, reason, BanEntryKind::Banid);
    return LineSort::NamesAccount;
  }
  if (player.kind == IdKind::Wonid && builder.AddWonid(id, reason, BanEntryKind::Banid)) return LineSort::NamesAccount;
  return LineSort::NamesNobody;
}

// "{id} {comment}" as custom.cfg holds it, read by the same rules; Steam ids only. A line starting with a
// number (a WONID, "404 Not Found") or with any other word is no entry.
LineSort ReadCustomLine(std::string_view line, BanListIndex::Builder& builder) {
  const auto entry = ParseCustomLine(line);
  if (!entry) return LineSort::Foreign;
  const PlayerId player = ClassifyId(entry->id);
  if (player.kind == IdKind::Steam) {
    builder.AddAccount(player.account, entry->comment, BanEntryKind::Custom);
    return LineSort::NamesAccount;
  }
  return player.kind == IdKind::Placeholder ? LineSort::NamesNobody : LineSort::Foreign;
}

LineSort ReadLine(std::string_view line, BanListIndex::Builder& builder) {
  line = Trimmed(line);
  if (line.empty() || line.starts_with("//")) return LineSort::Skipped;
  std::string_view rest = line;
  const std::string_view command = NextWord(rest);
  if (IsWord(command, "banid")) return ReadBanidLine(rest, builder);
  if (IsWord(command, "addip") || IsWord(command, "writeid") || IsWord(command, "writeip")) return LineSort::Skipped;
  return ReadCustomLine(line, builder);
}

}  // namespace

bool ReadBanListLines(std::string_view text, BanListIndex::Builder& builder) {
  bool namesAccount = false;
  bool foreign = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    switch (ReadLine(line, builder)) {
      case LineSort::NamesAccount:
        namesAccount = true;
        break;
      case LineSort::Foreign:
        foreign = true;
        break;
      case LineSort::Skipped:
      case LineSort::NamesNobody:
        break;
    }
  }
  return namesAccount || !foreign;
}

}  // namespace checks
