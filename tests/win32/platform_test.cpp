// In-process tests of the platform layer on the real Win32 API, under Wine: files held by other handles and
// folders outside the ANSI code page, the log pane's font and the window's size, message-box owners, the
// rights of another window's process, the top-level windows of a class and their executables, registry
// values of other programs and Unicode registry text.
#include <windows.h>

#include <cstring>

#include "check.h"
#include "platform/win32/win32_host.h"
#include "quiet_events.h"

void CheckFiles();                                                                   // files_test.cpp
void CheckLogPane(HWND window);                                                      // log_pane_test.cpp
void CheckMessageBoxOwners(platform::win32::Win32Host& host, HWND mainWindow);     // message_box_owner_test.cpp
void CheckRights(platform::win32::Win32Host& host, HWND mainWindow);               // rights_test.cpp
int LimitedChild(const char* window);                                              // rights_test.cpp
void CheckTopWindows(platform::win32::Win32Host& host);                            // top_windows_test.cpp
void CheckRegistry(platform::win32::Win32Host& host);                              // registry_test.cpp
void CheckKeys(platform::win32::Win32Host& host);                                  // keys_test.cpp

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--limited-child") == 0) return LimitedChild(argv[2]);
  CheckFiles();

  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  host.SetAppTitle("Zandrovel");
  win32_tests::QuietEvents events;  // the main window's events are of no concern here
  CHECK(host.CreateMainWindow(events));
  HWND window = FindWindowA("TfrmZV", nullptr);
  CHECK(window != nullptr);
  if (window != nullptr) {
    CheckLogPane(window);
    CheckMessageBoxOwners(host, window);
    CheckRights(host, window);
    CheckTopWindows(host);
    CheckRegistry(host);
    CheckKeys(host);
    DestroyWindow(window);
  }
  return win32_tests::Summary();
}
