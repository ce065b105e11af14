// zv.cfg: the console script that gives the game the program's commands, and the "F key" menu that
// chooses the trigger key it binds.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* GameScriptName = "zv.cfg";

// The lines of zv.cfg for trigger key F{fkey} and the optional commands.
std::vector<std::string> GameScriptLines(int fkey, bool ircEnabled, bool mediaControl, bool sprayLogos);

// Uses key 12 for a key outside 3 to 12, logs a change of the trigger key, writes zv.cfg from the current
// settings and installs it in the autoexec file. A file error stops the program with a message.
void WriteGameScript(int key);

// The item of the "F key" submenu that shows checked for the key (3 to 12), or none.
std::optional<int> mnuFKeyClick(int fkey);

// Handler of the submenu item "F{n}" (bindF3Click ... bindF12Click).
void bindFKeyClick(int n);
inline void bindF3Click() { bindFKeyClick(3); }
inline void bindF4Click() { bindFKeyClick(4); }
inline void bindF5Click() { bindFKeyClick(5); }
inline void bindF6Click() { bindFKeyClick(6); }
inline void bindF7Click() { bindFKeyClick(7); }
inline void bindF8Click() { bindFKeyClick(8); }
inline void bindF9Click() { bindFKeyClick(9); }
inline void bindF10Click() { bindFKeyClick(10); }
inline void bindF11Click() { bindFKeyClick(11); }
inline void bindF12Click() { bindFKeyClick(12); }

}  // namespace game
