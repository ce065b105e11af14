// A start outside any mod directory (from the Downloads folder, the desktop): the game's mod directory is
// looked for through Steam, and the player's choice among several may be remembered. The same choice is
// offered again from the File menu of a run found through Steam.
#pragma once

#include <string>

namespace app {

struct SteamModDirChoice {
  std::string folder;      // without a trailing backslash; empty when none was found or chosen
  bool cancelled = false;  // the player closed the chooser with Cancel
};

// The mod directory to run in: the remembered one (LastModDir) while it still is a mod directory; otherwise
// the only one found through Steam, or the one the player chooses when there are several ("Remember"
// stores it at once).
SteamModDirChoice FindModDirThroughSteam();

// "Choose the game ...": the chooser with every mod directory found through Steam, the one the program runs
// in (current) selected. The chosen folder when the player chose another one with OK ("Remember" stores
// it at once, also when it is the current one); empty otherwise.
std::string ChooseAnotherSteamGame(const std::string& current);

}  // namespace app
