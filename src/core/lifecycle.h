// The program's life from the first close request on, as every part needs to know it. A close may arrive
// inside any wait that handles window messages (Delay, a message box, the list search): the command that
// is running then stops at its next wait, nothing more is written into the game or pressed in it, no
// timer is switched on and no thread started, and the exit sequence runs once when the command has ended.
#pragma once

#include <functional>

namespace core {

// True from the first close request on: waits end early and no new work starts.
bool Closing();
void BeginClosing();

// The end of the Windows session: the exit runs in a form that cannot block (no message boxes, no
// conversion, short network time-outs).
bool SessionEnding();
void BeginSessionEnd();

// What a stop without the exit sequence must still do first (the game's files put back). Runs once.
void SetStopCleanup(std::function<void()> cleanup);
void RunStopCleanup();

// A fresh life (tests).
void ResetLifecycle();

}  // namespace core
