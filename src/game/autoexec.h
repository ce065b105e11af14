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
// when install is true. Where the player had no autoexec file when the run first looked, taking the line
// out leaves neither the file nor its backup when nothing else is in them.
void AdaptAutoexec(bool install);

// The program's block appended to the command menu.
std::vector<std::string> CommandMenuBlock(bool sprayLogos, bool mediaControl, bool wmpControl);

// Backs up the command menu and rewrites it as the backup followed by the program's block. A block left
// by a run that was killed is no part of the player's menu: it goes neither into the backup nor twice into
// the menu.
void AdaptCommandMenu();
// Copies the backup back over the command menu; the backup stays.
void RestoreCommandMenu();

// The text without the program's blocks: each from its "// -----" line followed by the "Added by
// Zandrovel" line to the next "// -----" line, with the empty line before and after it. Every other byte
// stays as it was.
std::string WithoutProgramBlocks(const std::string& text);

// Puts back what the program changed in the game's files (the command menu, then the autoexec file)
// without stopping on a failure; for the stops that skip the exit sequence.
void RestoreGameFiles();
// Nothing adapted yet (tests).
void ForgetAdaptedFiles();

}  // namespace game
