// One line of a player list read as an entry: the player's id (a WONID or a Steam id) and the comment
// after it.
#pragma once

#include <optional>
#include <string_view>

namespace checks {

struct ListEntry {
  std::string_view id;       // never empty
  // May be empty in the banned list, never in custom.cfg. The banned list's is not trimmed yet (most
  // entries name nobody of the table, and a million lines are read): TrimView it when it is used.
  std::string_view comment;
};

// "banid {duration} {id}" with an optional "// {comment}"; nullopt for every other line.
std::optional<ListEntry> ParseBanidLine(std::string_view line);
// "{id} {comment}" before an optional "//"; nullopt when either part is missing.
std::optional<ListEntry> ParseCustomLine(std::string_view line);

// What the counts count: every "banid " line, and every custom.cfg line with text before its "//".
bool IsBanidLine(std::string_view line);
bool IsCustomLine(std::string_view line);

}  // namespace checks
