// Process-wide values fixed at start-up from the program's location and its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

struct Options {
  std::string ExePath;
  std::string ModDir;   // with trailing backslash
  bool DirGiven = false;  // "-dir" named the mod directory: the player chose it, Steam is not asked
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
  // The mod directory found through Steam when the program was started outside one (without a trailing
  // backslash); empty otherwise.
  std::string SteamModDir;
  // The folder named by "-steamdir": the mod directory an earlier run found through Steam, handed on by its
  // update or its restart.
  std::string SteamDirArg;

  // Found by the start-up scans of the main window.
  std::vector<std::string> SprayList;  // "pldecal.*.wad" files of the mod directory
  int SprayIndex = 0;
  bool WmpControl = false;  // no WinAMP window was found: media commands address Windows Media Player
};

// The one instance; tests reset it by assigning Options{}.
Options& G();

}  // namespace core
