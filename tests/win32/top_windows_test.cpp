// The top-level windows of a class with their process's executable name, on the real API under Wine: two
// windows of one class come front to back, other classes stay out, and a closed window is gone.
#include <windows.h>

#include <string>

#include "check.h"
#include "platform/win32/win32_host.h"

namespace {

HWND MakeWindow(const char* className) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, className, "test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ShowWindow(window, SW_SHOW);
  return window;
}

}  // namespace

void CheckTopWindows(platform::win32::Win32Host& host) {
  HWND back = MakeWindow("SDL_app");
  HWND front = MakeWindow("SDL_app");
  HWND other = MakeWindow("ZvOtherClass");
  SetWindowPos(back, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  const auto windows = host.ListTopWindows({"SDL_app", "Valve001"});
  CHECK_EQ(windows.size(), 2u);
  if (windows.size() == 2) {
    CHECK(windows[0].handle == reinterpret_cast<platform::WindowHandle>(front));
    CHECK(windows[1].handle == reinterpret_cast<platform::WindowHandle>(back));
    CHECK_EQ(windows[0].className, std::string("SDL_app"));
    // The executable of this very process.
    CHECK_EQ(windows[0].exeName, std::string("zv_win32_platform_tests.exe"));
  }
  CHECK(host.ListTopWindows({"Half-Life"}).empty());
  CHECK_EQ(host.ListTopWindows({"ZvOtherClass"}).size(), 1u);
  DestroyWindow(front);
  CHECK_EQ(host.ListTopWindows({"SDL_app"}).size(), 1u);
  DestroyWindow(back);
  DestroyWindow(other);
  CHECK(host.ListTopWindows({"SDL_app", "ZvOtherClass"}).empty());
}
