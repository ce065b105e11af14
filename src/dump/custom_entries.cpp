#include "dump/custom_entries.h"

#include "dump/list_search.h"
#include "game/out_file.h"
#include "platform/files.h"
#include "shell/runtime.h"

namespace dump {

void AddCustomLine(const std::string& text, std::vector<std::string>& lines) {
  lines.push_back("developer 1");
  lines.push_back("echo");
  if (text.empty()) {
    shell::LogLine("Cannot add empty line.");
    lines.push_back(game::Tagged("Cannot add empty line."));
  } else {
    platform::files::ClearAttributes(CustomFileName);
    // The line end goes first: the file need not end with one, and the new entry then still starts a line.
    if (platform::files::AppendAll(CustomFileName, "\r\n" + text)) {
      shell::LogLine("Added line to custom.cfg.");
      lines.push_back(game::Tagged("Added line to custom.cfg."));
    } else {
      shell::LogLine("ERROR while adding line to custom.cfg !");
    }
  }
  lines.push_back("echo");
  lines.push_back("developer 0");
}

}  // namespace dump
