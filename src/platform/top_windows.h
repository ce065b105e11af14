// Folder platform: the top-level windows of other programs, as far as the program needs to tell the game's
// window from the rest. A seam of its own (the desktop interface builds on it), so that the game-window decision and
// its tests depend on this small seam only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = std::uintptr_t;  // 0 means "no window"

// One top-level window: its class and the file name (without folder) of its process's executable, empty
// when the process could not be asked.
struct TopWindow {
  WindowHandle handle = 0;
  std::string className;
  std::string exeName;
  bool operator==(const TopWindow&) const = default;
};

class TopWindows {
 public:
  virtual ~TopWindows() = default;
  // The top-level windows whose class is one of the given classes (compared exactly), front to back.
  virtual std::vector<TopWindow> ListTopWindows(const std::vector<std::string>& classNames) = 0;
  virtual WindowHandle ForegroundWindow() = 0;
};

}  // namespace platform
