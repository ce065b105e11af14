#include "checks/wonid_log.h"

#include <algorithm>

#include "checks/player_id.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/files.h"

namespace checks {
namespace files = platform::files;

namespace {

enum class Logged { Yes, No, Unreadable };

struct Search {
  Logged logged = Logged::No;
  bool lastLineUnended = false;  // the log ends without a line end: a new entry must start a line first
};

// The stored lines are trimmed, so the entry is compared trimmed too: a name ending in a blank (or an empty
// name) is then found again instead of being added at every status table. An entry of the id alone
// counts only a line of that whole id.
bool IsLogged(std::string_view stored, std::string_view entry, std::size_t idLength) {
  stored = core::TrimView(stored);
  if (!stored.starts_with(entry)) return false;
  if (entry.size() > idLength) return true;
  return stored.size() == entry.size() || static_cast<unsigned char>(stored[entry.size()]) <= ' ';
}

Search FindEntry(std::string_view entry, std::size_t idLength) {
  files::LineReader reader(WonidLogName);
  if (!reader.IsOpen()) return {Logged::Unreadable};
  std::string_view line;
  while (reader.Next(line))
    if (IsLogged(line, entry, idLength)) return {Logged::Yes};
  if (reader.Failed()) return {Logged::Unreadable};
  return {Logged::No, reader.LastLineUnended()};
}

// A CR or LF inside a name or id would end the entry's line early, and the log, read back, would never
// hold the entry again: a blank takes its place.
std::string OneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

}  // namespace

void AppendWonidLog(const std::string& uniqueid, const std::string& name) {
  if (IsPlaceholderId(uniqueid)) return;
  const std::string id = OneLine(uniqueid);
  const std::string entry = id + " " + OneLine(name);
  std::string text;
  if (files::Exists(WonidLogName)) {
    const Search found = FindEntry(core::TrimView(entry), id.size());
    if (found.logged == Logged::Yes) return;
    if (found.logged == Logged::Unreadable) {
      core::LogLine("ERROR while adding WONID to log !");
      return;
    }
    if (found.lastLineUnended) text = "\r\n";
  } else {
    text = "WONIDs.txt - Zandrovel WONID log file\r\n\r\n";
  }
  text += entry + "\r\n";
  files::ClearAttributes(WonidLogName);
  if (!files::AppendAll(WonidLogName, text)) core::LogLine("ERROR while adding WONID to log !");
}

}  // namespace checks
