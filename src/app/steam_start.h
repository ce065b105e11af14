// A start outside any mod directory (from the Downloads folder, the desktop): the game's mod directory is
// looked for through Steam, and the player's choice among several may be remembered.
#pragma once

#include <string>

namespace app {

// The mod directory to run in, without a trailing backslash: the remembered one (LastModDir) while it still
// is a mod directory; otherwise the only one found through Steam, or the one the player chooses when there
// are several ("Remember" stores it at once). Empty when none was found or the player cancelled.
std::string FindModDirThroughSteam();

}  // namespace app
