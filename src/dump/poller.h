// The dump poller: every 500 ms it takes the game's console dump over, reads it, and carries out the
// command the player gave last. Without a dump it hands waiting IRC lines to the game.
#pragma once

#include "shell/main_form.h"

namespace dump {

void tmrCondumpCheckTimer(shell::MainForm& form);

}  // namespace dump
