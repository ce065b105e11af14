// The program's course from start to exit: update hand-over, close request, single instance, options,
// mod directory, main window and message loop, and the start of a downloaded update.
#pragma once

#include <cstdint>

namespace app {

// How long the update hand-over keeps retrying to replace or remove a program file that is still in use.
inline constexpr std::uint32_t UpdateRetryLimitMs = 30000;

// Shown by "-close" when the running instance was started with higher rights ("as administrator").
inline constexpr const char* HigherRightsCloseMessage =
    "ERROR: The running Zandrovel was started with higher rights (as administrator), so it cannot be closed "
    "from here. Start both the same way: both as administrator or both normally !";

// Shown by "-close" when the running instance has not ended within the wait.
inline constexpr const char* StillRunningCloseMessage =
    "ERROR: The running Zandrovel did not end within 30 seconds. Close it from its icon in the notification "
    "area or its main window !";

// How long a process started for a restart waits for the running instance to give up the single-instance
// mutex.
inline constexpr std::uint32_t RestartMutexWaitMs = 10000;

// Told to a debugger when the player cancels the choice of the game at start: the program ends at once.
inline constexpr const char* ChooserCancelledLine =
    "Zandrovel: no game chosen (Cancel in \"Choose the game\"), the program ends.";

// Runs the whole program on the installed platform parts and returns the process exit code (0; 255 when another
// instance runs; 1 when "-close" leaves an instance running).
int RunProgram();

}  // namespace app
