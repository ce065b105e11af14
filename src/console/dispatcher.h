// Carrying out the command that a console dump ended with.
#pragma once

#include <string>

namespace console {

// What the last recognised line of a dump asks for; a status table counts only while a check is pending
// (statusAttempts of at least 1).
enum class CommandKind {
  None,
  Announcement,
  CheckRequest,
  ZvAdd,
  ZvIrc,
  ZvMark,
  ZvTime,
  ZvLists,
  CheckReport,
  Media,
  ZvSpray,
  ZvTiger,
  ZvHelp
};
CommandKind Classify(const std::string& command, int statusAttempts);

void Dispatch(const std::string& command);

}  // namespace console
