/*
 * Keeps the marks held in MS() in step with the marks file. LoadMarks fills memory from the file,
 * and FindMark and the report section read only that memory copy. Every change rereads the file
 * through Current, edits what it read and stores the whole list through Store, which updates
 * memory only after the write succeeded. ReadMarksJson and MarksJson convert between marks and the
 * JSON player-list form, and reading drops entries without a usable key or a known verdict. A
 * damaged file is renamed aside rather than written over.
 */
#include "checks/marks.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "checks/list_search.h"
#include "checks/player_id.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/files.h"

namespace checks {
namespace {

using Json = nlohmann::json;

// ReadMarksJson skips any entry whose first attribute is not one of these three, so "clear" can
// never be stored.
bool IsVerdict(const std::string& verdict) {
  return verdict == "cheater" || verdict == "suspicious" || verdict == "trusted";
}

// A member that is missing or holds no string reads as "", so a numeric player_name is lost rather
// than failing the entry.
std::string Text(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

// The first string of an array member, or "".
std::string First(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || !found->is_array()) return "";
  for (const Json& item : *found)
    if (item.is_string()) return item.get<std::string>();
  return "";
}

// Unreadable and Damaged are kept apart because Current writes nothing over an unreadable file,
// while a damaged one is moved aside and replaced.
enum class FileState { Read, Unreadable, Damaged };

// The marks as the file holds them now (none when it is not there). Unreadable: it is there but cannot be
// opened (locked by a virus scanner); Damaged: it reads as no list of marks.
FileState ReadFile(const std::string& path, std::vector<Mark>& marks) {
  // Cleared first, so an Unreadable or Damaged result leaves no stale marks behind. A missing file
  // is Read with no marks.
  marks.clear();
  if (!platform::files::Exists(path)) return FileState::Read;
  const auto text = platform::files::ReadAll(path);
  if (!text) return FileState::Unreadable;
  auto read = ReadMarksJson(*text);
  if (!read) return FileState::Damaged;
  marks = std::move(*read);
  return FileState::Read;
}

// Memory is replaced only after ReplaceAll succeeds, so a failed write leaves both file and
// state.marks as they were. With no path, nothing is written.
bool Store(std::vector<Mark> marks) {
  MarksState& state = MS();
  if (state.path.empty()) return false;
  const std::string folder = core::DirectoryOf(state.path);
  if (!folder.empty() && !platform::files::MakeFolders(folder.substr(0, folder.size() - 1))) return false;
  if (!platform::files::ReplaceAll(state.path, MarksJson(marks, "My marks"))) return false;
  state.marks = std::move(marks);
  return true;
}

// A file that no longer reads as marks (an edit gone wrong) is kept aside, never written over.
void KeepAside(const std::string& path) {
  // An older .bad is deleted first so the rename has a free name; only the latest damaged file is
  // kept.
  platform::files::Delete(path + ".bad");
  platform::files::Rename(path, path + ".bad");
  core::LogLine("marks.json could not be read: kept as marks.json.bad, a new one is started.");
}

// The marks to change: the file's as they are now (another writer's changes kept), else the last known;
// nothing when the file is there but cannot be read, so that nothing is written over it.
std::optional<std::vector<Mark>> Current() {
  // The file is reread on every change, so marks another writer added since LoadMarks survive this
  // write.
  MarksState& state = MS();
  std::vector<Mark> fresh;
  switch (ReadFile(state.path, fresh)) {
    case FileState::Read:
      return fresh;
    // The damaged file is moved away, and the last known marks become the base of the fresh file.
    case FileState::Damaged:
      KeepAside(state.path);
      return state.marks;
    case FileState::Unreadable:
      break;
  }
  return std::nullopt;
}

}  // namespace

MarksState& MS() {
  static MarksState state;
  return state;
}

// Every spelling of one Steam account maps to the same "[U:1:W]" key, so the spellings share a
// mark. A WONID keeps its trimmed text.
std::string MarkKey(std::string_view statusId) {
  const PlayerId id = ClassifyId(core::TrimView(statusId));
  if (id.kind == IdKind::Steam) return "[U:1:" + std::to_string(id.account) + "]";
  if (id.kind == IdKind::Wonid) return std::string(core::TrimView(statusId));
  return "";
}

std::string MarkDisplayId(const Mark& mark) {
  const PlayerId id = ClassifyId(mark.id);
  if (id.kind != IdKind::Steam) return mark.id;
  return SteamIdText(id.account);
}

std::optional<std::vector<Mark>> ReadMarksJson(std::string_view text) {
  // With exceptions off, text that is not JSON parses to a discarded value, which is no object, so
  // it reads as nothing instead of throwing.
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) return std::nullopt;
  const auto players = json.find("players");
  // An object without "players" is an empty list, not a damaged file.
  if (players == json.end()) return std::vector<Mark>{};
  if (!players->is_array()) return std::nullopt;
  std::vector<Mark> marks;
  for (const Json& entry : *players) {
    if (!entry.is_object()) continue;
    Mark mark;
    const auto steamid = entry.find("steamid");
    if (steamid == entry.end()) continue;
    // A steamid stored as an unsigned number becomes its digits for MarkKey. Any other type gives
    // "", and the entry is skipped.
    const std::string raw = steamid->is_string()            ? steamid->get<std::string>()
                            : steamid->is_number_unsigned() ? std::to_string(steamid->get<std::uint64_t>())
                                                            : "";
    mark.id = MarkKey(raw);
    mark.verdict = First(entry, "attributes");
    // A bad entry is skipped quietly rather than failing the whole file.
    if (mark.id.empty() || !IsVerdict(mark.verdict)) continue;
    mark.note = First(entry, "proof");
    if (const auto seen = entry.find("last_seen"); seen != entry.end() && seen->is_object()) {
      mark.name = Text(*seen, "player_name");
      // Only an integer time is taken; otherwise the mark keeps time 0.
      if (const auto time = seen->find("time"); time != seen->end() && time->is_number_integer())
        mark.time = time->get<std::int64_t>();
    }
    // One mark per account: a later entry of the same account replaces the earlier.
    marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Mark& known) { return known.id == mark.id; }),
                marks.end());
    // For example, entries for one account reading "suspicious" and then "cheater" give one
    // "cheater" mark, placed at the end.
    marks.push_back(std::move(mark));
  }
  return marks;
}

std::string MarksJson(const std::vector<Mark>& marks, const std::string& title) {
  Json players = Json::array();
  for (const Mark& mark : marks) {
    // The verdict and the note go in as one-element arrays, the shape that First reads back.
    Json entry = {{"steamid", mark.id}, {"attributes", {mark.verdict}}};
    entry["proof"] = mark.note.empty() ? Json::array() : Json::array({mark.note});
    entry["last_seen"] = {{"player_name", mark.name}, {"time", mark.time}};
    players.push_back(std::move(entry));
  }
  const Json file = {{"file_info", {{"title", title}, {"authors", {"Zandrovel player"}}}}, {"players", players}};
  // A name from a server may hold bytes that are no UTF-8: they are replaced rather than failing the write.
  return file.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void LoadMarks(const std::string& file) {
  // A copy is needed: resetting the state on the next lines would clear state.path under a
  // reference to it.
  const std::string path = file;  // the caller may pass the state's own path, which is reset here
  MarksState& state = MS();
  state = MarksState{};
  state.path = path;
  if (path.empty()) return;
  const FileState read = ReadFile(path, state.marks);
  // A damaged file leaves no marks loaded. It is moved aside, and no count is logged.
  if (read == FileState::Damaged) return KeepAside(path);
  // The path is still kept, but Current refuses writes while the file stays unreadable.
  if (read == FileState::Unreadable) core::LogLine("ERROR: marks.json could not be read !");
  if (!state.marks.empty())
    core::LogLine(state.marks.size() == 1 ? std::string("1 mark loaded.")
                                          : std::to_string(state.marks.size()) + " marks loaded.");
}

// Searches memory only; the file is not reread.
const Mark* FindMark(std::string_view statusId) {
  const std::string key = MarkKey(statusId);
  if (key.empty()) return nullptr;
  for (const Mark& mark : MS().marks)
    if (mark.id == key) return &mark;
  return nullptr;
}

bool WriteMark(const std::string& key, const std::optional<Mark>& mark, bool* removed) {
  auto current = Current();
  if (!current) return false;
  std::vector<Mark> marks = std::move(*current);
  const auto before = marks.size();
  marks.erase(std::remove_if(marks.begin(), marks.end(), [&](const Mark& known) { return known.id == key; }),
              marks.end());
  // True when the reread file held a mark for key, even if memory had none.
  if (removed != nullptr) *removed = marks.size() != before;
  // A changed mark is appended, so it moves to the end of the file.
  if (mark) marks.push_back(*mark);
  return Store(std::move(marks));
}

bool RemoveMarks(const std::vector<std::string>& keys) {
  auto current = Current();
  if (!current) return false;
  std::vector<Mark> marks = std::move(*current);
  marks.erase(std::remove_if(marks.begin(), marks.end(),
                             [&](const Mark& known) {
                               // Keys without a mark are ignored. An empty key list rewrites the
                               // file unchanged.
                               return std::find(keys.begin(), keys.end(), known.id) != keys.end();
                             }),
              marks.end());
  return Store(std::move(marks));
}

bool TrustedByYou(std::string_view statusId) {
  const Mark* mark = FindMark(statusId);
  return mark != nullptr && mark->verdict == "trusted";
}

bool AppendMarksSection(const PlayerTable& players, std::vector<std::string>& ReportLines) {
  // Only having no marks at all suppresses the section; trusted-only marks still give "0 players
  // marked by you."
  if (MS().marks.empty()) return false;
  ReportLines.emplace_back();
  std::size_t marked = 0;
  for (const PlayerEntry& player : players) {
    const Mark* mark = FindMark(player.uniqueid);
    // Trusted players are left out of the count as well as the lines.
    if (mark == nullptr || mark->verdict == "trusted") continue;
    ++marked;
    // The comment reads "verdict: note", for example "cheater: aimbot", or just the verdict when
    // there is no note.
    ReportLines.push_back(ResultLine(player, mark->verdict + (mark->note.empty() ? "" : ": " + mark->note)));
    core::LogLine(ReportLines.back());
  }
  ReportLines.push_back(marked == 1 ? std::string("1 player marked by you.")
                                    : std::to_string(marked) + " players marked by you.");
  core::LogLine(ReportLines.back());
  return marked > 0;
}

bool ExportMarks(const std::string& path) {
  std::vector<Mark> shared;
  // Current may move a damaged file aside here as a side effect. An unreadable file falls back to
  // the marks in memory.
  for (const Mark& mark : Current().value_or(MS().marks))
    if (mark.verdict != "trusted" && ClassifyId(mark.id).kind == IdKind::Steam) shared.push_back(mark);
  std::string title = core::FileNameOf(path);
  // The title drops the last extension: "mine.v2.json" gives "mine.v2". The dot > 0 test keeps a
  // name like ".json" whole.
  if (const auto dot = title.rfind('.'); dot != std::string::npos && dot > 0) title.resize(dot);
  return platform::files::ReplaceAll(path, MarksJson(shared, title));
}

}  // namespace checks
