// Folder platform: the main window's log pane, the one place every part of the program reports to.
#pragma once

#include <string>

namespace platform {

class LogPane {
 public:
  virtual ~LogPane() = default;
  // Appends the text as a new last line. UTF-8, or single-byte text of the ANSI code page (see files.h).
  virtual void AppendLogLine(const std::string& text) = 0;
};

}  // namespace platform
