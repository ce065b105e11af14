// Process-wide values fixed at start-up from the program's location and its command line.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

struct Globals {
  std::string ExePath;
  std::string ModDir;   // with trailing backslash
  std::string ArgLine;  // every argument preceded by one blank
  std::string AutoexecName = "autoexec.cfg";
  bool OptDebug = false;
  bool OptWinamp = false;
  bool OptCmdMenu = false;
  bool OptNoIrc = false;
  bool OptNoWinamp = false;
  bool OptHigh = false;
  bool OptLag1 = false;
  bool OptLag2 = false;
  bool OptLag3 = false;
  bool OptCwait = false;
  std::uint16_t LineSpeed = 950;  // bytes per second of the upload connection
};

// The one instance; tests reset it by assigning Globals{}.
Globals& G();

}  // namespace shell
