// A ban list by URL as fetched: its format told by its content (a JSON player list, else lines of the
// game's ban file or of the program's own custom.cfg form), read into an index once when the copy is taken.
// Pure work on a string: it runs on the worker thread that fetches the lists.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "checks/ban_list_index.h"

namespace checks {

enum class BanListProblem { None, NotAList, TooLarge };

struct BanListRead {
  BanListProblem problem = BanListProblem::None;
  BanListIndex index;     // empty unless problem is None
  std::string fileTitle;  // a JSON list's file_info.title, else ""
};

inline constexpr std::size_t kMaxBanListBytes = 64u << 20;

// content: a whole file as fetched. The index holds copies of what it needs, never a view into content.
//
// JSON, when the content (after a UTF-8 byte order mark and blanks) starts with "{": an object with a
// "players" array; each entry an object whose "steamid" names a Steam account. Otherwise lines:
//   banid {minutes} {id} [kick] [// reason]   a WONID or a Steam id: Banid
//   {id} {comment} [// ...]                   a Steam id only: Custom, the comment as its reason
//   addip, writeid, writeip, // comments, blank lines: skipped
// A text is a list when a line names an account, or when no line is anything but the above (so an empty
// file is an empty list); a page or message that names nobody is not.
BanListRead ReadBanList(std::string_view content);

// The log pane's line for a list refused: title as the player knows the list.
std::string BanListProblemText(BanListProblem problem, std::string_view title);

}  // namespace checks
