#include "options.h"

#include <cstdlib>

namespace hlsim {
namespace {

bool ParseCount(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || number < 0 || number > 1000000000L) return false;
  value = static_cast<int>(number);
  return true;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    if (name == "--windowed") {
      options.window = WindowMode::kWindowed;
    } else if (name == "--minimized") {
      options.window = WindowMode::kMinimized;
    } else if (name == "--steam") {
      options.client = Client::kSteam;
    } else if (name == "--cover") {
      options.cover = true;
    } else if (name == "--condebug") {
      options.condebug = true;
    } else if (name == "--status-never") {
      options.statusNever = true;
    } else if (name == "--status" || name == "--control" || name == "--transcript" || name == "--events" ||
               name == "--status-after-dumps" || name == "--hold-dump" || name == "--dump-dir") {
      if (i + 1 >= args.size()) {
        error = name + " needs a value";
        return std::nullopt;
      }
      const std::string& value = args[++i];
      if (name == "--status") options.statusFile = value;
      if (name == "--control") options.control = value;
      if (name == "--transcript") options.transcript = value;
      if (name == "--events") options.events = value;
      if (name == "--dump-dir") options.dumpDir = value;
      if ((name == "--status-after-dumps" && !ParseCount(value, options.statusAfterDumps)) ||
          (name == "--hold-dump" && !ParseCount(value, options.holdDumpMs))) {
        error = name + " needs a number, not '" + value + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + name + "'";
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace hlsim
