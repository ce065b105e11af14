// Other programs' windows in native tests: the windows the test put on the desktop, and what the program
// asked of them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop.h"

namespace testing_support {

class FakeDesktop : public platform::Desktop {
 public:
  std::map<std::string, platform::WindowHandle> topWindows;  // class name -> window
  // More windows, front to back, listed before those of topWindows (which have no executable name).
  std::vector<platform::TopWindow> windowList;
  platform::WindowHandle foreground = 0;
  std::map<platform::WindowHandle, std::string> windowTitles;
  std::set<platform::WindowHandle> higherRights;  // windows of processes started "as administrator"
  bool closeIgnored = false;                      // the other instance runs on after a close request

  std::vector<platform::WindowHandle> closedWindows;
  std::vector<platform::WindowHandle> rightsQueries;
  struct Posted {
    platform::WindowHandle window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Posted&) const = default;
  };
  std::vector<Posted> posted;

  std::vector<std::string> broughtForward;  // the mutex names of BringInstanceForward, in order
  bool BringInstanceForward(const std::string& mutexName) override {
    broughtForward.push_back(mutexName);
    return true;
  }

  platform::WindowHandle FindTopWindow(const std::string& className) override;
  std::vector<platform::TopWindow> ListTopWindows(const std::vector<std::string>& classNames) override;
  platform::WindowHandle ForegroundWindow() override { return foreground; }
  std::string WindowTitle(platform::WindowHandle window) override { return windowTitles[window]; }
  bool PostMessageTo(platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
    posted.push_back({window, message, wParam, lParam});
    return true;
  }
  platform::CloseResult SendCloseAndWait(platform::WindowHandle window) override {
    closedWindows.push_back(window);
    if (higherRights.count(window)) return platform::CloseResult::Refused;
    return closeIgnored ? platform::CloseResult::StillRunning : platform::CloseResult::Ended;
  }
  bool RunsWithHigherRights(platform::WindowHandle window) override {
    rightsQueries.push_back(window);
    return higherRights.count(window) > 0;
  }
};

}  // namespace testing_support
