// Folder console: the game console channel: dump poller and reader, status table, dispatcher, small commands.
//
// The dump poller: every 500 ms it takes the game's console dump over, reads it, and carries out the
// command the player gave last. Without a dump it hands waiting IRC lines to the game.
#pragma once

namespace console {

void tmrCondumpCheckTimer();

}  // namespace console
