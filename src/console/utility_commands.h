// The small console commands: media player remote control and the spraylogo switch.
#pragma once

#include <string>

namespace console {

// True for zvnext, zvprev, zvplay, zvstop, zvpause, zvvolup and zvvoldown.
bool IsMediaCommand(const std::string& command);

// Drives WinAMP (looked for first) or Windows Media Player by posted key messages and answers in the game
// when the command has an answer.
void MediaCommand(const std::string& command);

// Copies the next spraylogo of the mod directory over pldecal.wad and tells the player.
void ZvSpray();

}  // namespace console
