// Main-window events that do nothing: the base of a test's own events, which override only what the test
// looks at. Include it after the Win32 host, whose header keeps windows.h from renaming the host's members.
#pragma once

#include <cstdint>

#include "platform/main_window.h"

namespace win32_tests {

class QuietEvents : public platform::MainWindowEvents {
 public:
  void FormCreate() override {}
  bool OnCloseRequest() override { return true; }
  void OnEndSession() override {}
  void FormDestroy() override {}
  void OnTimer(platform::TimerId) override {}
  void OnFolderChange() override {}
  void OnMenuCommand(int) override {}
  void OnMenuOpen(int) override {}
  void OnTrayMessage(std::uint32_t) override {}
  bool OnMinimize() override { return false; }
  void OnHide() override {}
  void OnTrayIconMissing() override {}
};

}  // namespace win32_tests
