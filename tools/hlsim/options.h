// The command line of hlsim (README.md lists the options).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hlsim {

enum class WindowMode { kFullScreen, kWindowed, kMinimized };

struct Options {
  WindowMode window = WindowMode::kFullScreen;
  bool cover = false;
  std::string statusFile;  // empty: the built-in reply
  int statusAfterDumps = 0;
  bool statusNever = false;
  int holdDumpMs = 0;
  std::string control = "hlsim.control";
  std::string transcript = "hlsim.console.txt";
  std::string events = "hlsim.events.txt";
};

// The options, or nothing with a message in error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

}  // namespace hlsim
