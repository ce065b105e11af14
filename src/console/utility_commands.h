// The small console commands: media player remote control, the spraylogo switch and the kept dump.
#pragma once

#include <string>

namespace console {

// True for zvnext, zvprev, zvplay, zvstop, zvpause, zvvolup and zvvoldown.
bool IsMediaCommand(const std::string& command);

// Drives WinAMP (looked for first) or Windows Media Player by posted key messages and answers in the game
// when the command has an answer.
void MediaCommand(const std::string& command);

// Copies the next spraylogo of the mod directory over pldecal.wad and tells the player; a failed copy is
// answered with an error line.
void ZvSpray();

// Copies the taken-over dump over zvcondump.txt. Only a failed copy is answered (with an error line); the
// answer holds no condump, so no new dump follows it.
void ZvCondump(const std::string& takenDump);

}  // namespace console
