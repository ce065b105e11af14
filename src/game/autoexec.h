// The game files changed while the program runs, each behind a ".nozv" backup: the autoexec file carries
// "exec zv.cfg", and with -cmdmenu the command menu carries the program's submenu.
#pragma once

#include <string>
#include <vector>

namespace game {

inline constexpr const char* ExecLine = "exec zv.cfg";
inline constexpr const char* CommandMenuName = "commandmenu.txt";
inline constexpr const char* BackupSuffix = ".nozv";

// Rebuilds the autoexec file from its backup without any "exec zv.cfg" line, and with it as the last line
// when install is true.
void AdaptAutoexec(bool install);

// The program's block appended to the command menu.
std::vector<std::string> CommandMenuBlock(bool sprayLogos, bool mediaControl, bool wmpControl);

// Backs up the command menu and rewrites it as the backup followed by the program's block.
void AdaptCommandMenu();
// Copies the backup back over the command menu; the backup stays.
void RestoreCommandMenu();

}  // namespace game
