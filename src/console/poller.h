// Folder console: the game console channel: dump poller and reader, status table, dispatcher, small commands.
//
// The dump poller: it takes the game's console dump over, reads it, and carries out the command the player
// gave last: the moment the folder watch notices the dump, and every 500 ms in any case. Without a dump the
// timer hands waiting IRC lines to the game.
#pragma once

#include "console/dump_retry.h"

namespace console {

struct PollerState {
  bool busy = false;              // a look is under way (it may wait, and other events run meanwhile)
  bool noticedMeanwhile = false;  // a notification came while it was
  DumpRetry retry;
};

// The one instance; tests reset it by assigning PollerState{}.
PollerState& PS();

// The 500 ms timer.
void tmrCondumpCheckTimer();
// The quick second try at a dump that was still being written.
void tmrDumpRetryTimer();
// The folder watch saw a dump's name change.
void DumpNoticed();

}  // namespace console
