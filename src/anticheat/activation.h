// Switching the AntiCheat mode on (only with the player's consent) and off.
#pragma once

#include "shell/main_form.h"

namespace anticheat {

// The consent question; lines are separated by LF CR and the text has no line break at its end.
extern const char* const ConsentText;

void mnuZVACClick(shell::MainForm& form);

}  // namespace anticheat
