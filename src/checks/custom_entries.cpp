#include "checks/custom_entries.h"

#include "checks/list_search.h"
#include "core/runtime.h"
#include "game/out_file.h"
#include "platform/files.h"

namespace checks {

void AddCustomLine(const std::string& text, std::vector<std::string>& lines) {
  lines.push_back("developer 1");
  lines.push_back("echo");
  if (text.empty()) {
    core::LogLine("Cannot add empty line.");
    lines.push_back(game::Tagged("Cannot add empty line."));
  } else {
    platform::files::ClearAttributes(CustomFileName);
    // The line end goes first: the file need not end with one, and the new entry then still starts a line.
    if (platform::files::AppendAll(CustomFileName, "\r\n" + text)) {
      core::LogLine("Added line to custom.cfg.");
      lines.push_back(game::Tagged("Added line to custom.cfg."));
    } else {
      core::LogLine("ERROR while adding line to custom.cfg !");
    }
  }
  lines.push_back("echo");
  lines.push_back("developer 0");
}

}  // namespace checks
