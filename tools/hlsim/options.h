// The command line of hlsim (README.md lists the options).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hlsim {

enum class WindowMode { kFullScreen, kWindowed, kMinimized };
// The 1.1.0.9 client, or the Steam client of today (an SDL2 window made by hl.exe, Steam ids in status).
enum class Client { kClassic, kSteam };

struct Options {
  WindowMode window = WindowMode::kFullScreen;
  Client client = Client::kClassic;
  std::string dumpDir;  // empty: condumps go into the current (mod) directory
  bool cover = false;
  bool condebug = false;  // console lines also go to qconsole.log in the game's folder, as -condebug does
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
