// Folder game: the game's files the program writes: zv.cfg, autoexec file, command menu, out.cfg and the trigger key.
//
// zv.cfg: the console script that gives the game the program's commands, and the "F key" menu that
// chooses the trigger key it binds.
#pragma once

#include <string>
#include <vector>

namespace game {

inline constexpr const char* GameScriptName = "zv.cfg";

// The lines of zv.cfg for trigger key F{fkey} and the optional commands; with bindTriggerKey (the automatic
// check is on) the last line binds the key at once, so that it works before the player's first command.
std::vector<std::string> GameScriptLines(int fkey, bool ircEnabled, bool mediaControl, bool sprayLogos,
                                         bool bindTriggerKey = false);

// Uses key 12 for a key outside 3 to 12, logs a change of the trigger key, writes zv.cfg from the current
// settings and installs it in the autoexec file. A file error stops the program with a message.
void WriteGameScript(int key);

}  // namespace game
