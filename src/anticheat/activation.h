// Switching the AntiCheat mode on (only with the player's consent) and off.
#pragma once

namespace anticheat {

// The consent question; lines are separated by LF CR and the text has no line break at its end.
extern const char* const ConsentText;

// Asks for consent before switching the mode on; the caption and the capture timers follow the mode.
void mnuZVACClick();

}  // namespace anticheat
