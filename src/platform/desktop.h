// Folder platform: the other programs' windows on the desktop (the game, media players, another instance of
// this program): finding them, their titles, the one in front, messages posted to them, and the close of
// another instance.
#pragma once

#include <cstdint>
#include <string>

#include "platform/top_windows.h"

namespace platform {

// How a close request to another instance ended.
enum class CloseResult { Ended, Refused, StillRunning };

class Desktop : public TopWindows {
 public:
  // ListTopWindows and ForegroundWindow come from TopWindows.
  virtual WindowHandle FindTopWindow(const std::string& className) = 0;
  virtual std::string WindowTitle(WindowHandle window) = 0;
  virtual bool PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;
  // Asks the window to close and waits until its process has ended (at most about 30 s): Ended when it has,
  // Refused at once when the system refused to deliver the request (the window belongs to a process with
  // higher rights, see RunsWithHigherRights), StillRunning when it runs on after the wait.
  virtual CloseResult SendCloseAndWait(WindowHandle window) = 0;
  // Whether the window's process runs with higher rights than this one (started "as administrator" while
  // this one was not): the system then drops the keys and most messages this process sends it.
  virtual bool RunsWithHigherRights(WindowHandle window) = 0;
  // A second start: brings the window of the instance that holds the named single-instance mutex (see
  // Process::CreateSingleInstanceMutex) to the front: the dialog or message box that waits for the player,
  // else its main window, shown and restored. False when no such instance or window was found.
  virtual bool BringInstanceForward(const std::string& mutexName) = 0;
};

}  // namespace platform
