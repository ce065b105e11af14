// The player's own verdicts on other players (zvmark): cheater, suspicious or trusted, with a note, kept in
// one file of his, marks.json in his own folder, in the JSON player-list form that the ban lists by address
// read, so that it can be shared as such a list. One mark per account, whatever spelling the server prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/player_table.h"

namespace checks {

inline constexpr const char* MarksFileName = "marks.json";
inline constexpr std::size_t MarkNoteMax = 200;

struct Mark {
  std::string id;       // the account as "[U:1:W]", or a WONID's digits
  std::string verdict;  // "cheater", "suspicious" or "trusted"
  std::string note;     // may be empty
  std::string name;     // the name the player had when marked
  std::int64_t time = 0;  // when, seconds since 1970
};

struct MarksState {
  std::vector<Mark> marks;  // as last read or written
  std::string path;         // the file; "" when the system names no user folder
};

// The one instance; tests reset it by assigning MarksState{}.
MarksState& MS();

// The key a status-table id is marked by: "[U:1:W]" for a Steam id in any spelling, the digits of a WONID;
// "" for a placeholder, a bot, HLTV, an empty or any other id, which cannot be marked.
std::string MarkKey(std::string_view statusId);

// Reads the file (path: the program's is UserDataFolder()\marks.json). A damaged file is kept aside as
// marks.json.bad, with a log pane line, and the marks start empty. Logs "{n} marks loaded." when there are
// any.
void LoadMarks(const std::string& path);

// The mark of a status-table id, or nullptr.
const Mark* FindMark(std::string_view statusId);

// Sets (a verdict) or clears (nullopt) the mark of key, after reading the file again so that another
// writer's changes are kept; the file is replaced whole. False when it could not be written (the old file
// stays whole, the marks as they were). removed: whether clearing found a mark.
bool WriteMark(const std::string& key, const std::optional<Mark>& mark, bool* removed = nullptr);
// Removes the marks of the keys, the same way.
bool RemoveMarks(const std::vector<std::string>& keys);

// The JSON text of marks in the player-list form, with file_info's title and authors.
std::string MarksJson(const std::vector<Mark>& marks, const std::string& title);
// The marks a JSON text holds; nothing when it is no such list.
std::optional<std::vector<Mark>> ReadMarksJson(std::string_view text);

// The cheater and suspicious marks of Steam accounts (never trusted ones, never WONIDs) as a JSON player
// list titled after the file's name, written to path; false when it could not be written.
bool ExportMarks(const std::string& path);

// Whether the player trusts the player of this id (his mark says "trusted"): such a player is no finding.
bool TrustedByYou(std::string_view statusId);
inline constexpr const char* TrustedSuffix = " - trusted by you";

// The marks section of a report: an empty line, a line per present player marked cheater or suspicious
// (in table order) and "{n} players marked by you."; nothing at all while the player has no marks. True
// when it names a player.
bool AppendMarksSection(const PlayerTable& players, std::vector<std::string>& ReportLines);

// The id of a mark as a report shows it: STEAM_0:X:Y for a Steam account, the digits of a WONID.
std::string MarkDisplayId(const Mark& mark);

}  // namespace checks
