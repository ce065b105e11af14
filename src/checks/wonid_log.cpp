#include "checks/wonid_log.h"

#include "checks/list_entries.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/files.h"

namespace checks {
namespace files = platform::files;

namespace {

enum class Logged { Yes, No, Unreadable };

Logged FindEntry(const std::string& entry) {
  files::LineReader reader(WonidLogName);
  if (!reader.IsOpen()) return Logged::Unreadable;
  std::string_view line;
  while (reader.Next(line))
    if (core::TrimView(line).starts_with(entry)) return Logged::Yes;
  return reader.Failed() ? Logged::Unreadable : Logged::No;
}

}  // namespace

void AppendWonidLog(const std::string& uniqueid, const std::string& name) {
  const std::string entry = uniqueid + " " + name;
  std::string text;
  if (files::Exists(WonidLogName)) {
    const Logged logged = FindEntry(entry);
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
