#include "checks/wonid_log.h"

#include "checks/list_entries.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/files.h"

namespace checks {
namespace files = platform::files;

namespace {

enum class Logged { Yes, No, Unreadable };

// The stored lines are trimmed, so the entry is compared trimmed too: a name ending in a blank (or an empty
// name) is then found again instead of being added at every status table. An entry of the WONID alone
// counts only a line of that whole WONID.
bool IsLogged(std::string_view stored, std::string_view entry, std::size_t idLength) {
  stored = core::TrimView(stored);
  if (!stored.starts_with(entry)) return false;
  if (entry.size() > idLength) return true;
  return stored.size() == entry.size() || static_cast<unsigned char>(stored[entry.size()]) <= ' ';
}

Logged FindEntry(std::string_view entry, std::size_t idLength) {
  files::LineReader reader(WonidLogName);
  if (!reader.IsOpen()) return Logged::Unreadable;
  std::string_view line;
  while (reader.Next(line))
    if (IsLogged(line, entry, idLength)) return Logged::Yes;
  return reader.Failed() ? Logged::Unreadable : Logged::No;
}

}  // namespace

void AppendWonidLog(const std::string& uniqueid, const std::string& name) {
  const std::string entry = uniqueid + " " + name;
  std::string text;
  if (files::Exists(WonidLogName)) {
    const Logged logged = FindEntry(core::TrimView(entry), uniqueid.size());
    if (logged == Logged::Yes) return;
    if (logged == Logged::Unreadable) {
      core::LogLine("ERROR while adding WONID to log !");
      return;
    }
  } else {
    text = "WONIDs.txt - Zandrovel WONID log file\r\n\r\n";
  }
  text += entry + "\r\n";
  files::ClearAttributes(WonidLogName);
  if (!files::AppendAll(WonidLogName, text)) core::LogLine("ERROR while adding WONID to log !");
}

}  // namespace checks
