// The rights of another window's process: a program started normally (with the limited token that User
// Account Control links to an elevated one) sees that a window of an elevated process runs with higher
// rights; an elevated process never does. Wine runs every process elevated and offers the linked token.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "check.h"
#include "platform/win32/win32_host.h"

namespace {

bool ThisProcessElevated() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != 0;
  CloseHandle(token);
  return read && elevation.TokenIsElevated != 0;
}

// Starts this program again with the limited token linked to this process's token; its exit code, or -1.
int RunLimited(const std::wstring& arguments) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &token)) return -1;
  TOKEN_LINKED_TOKEN linked{};
  DWORD size = 0;
  const bool found = GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &size) != 0;
  CloseHandle(token);
  if (!found) return -1;
  HANDLE primary = nullptr;
  const bool duplicated = DuplicateTokenEx(linked.LinkedToken, TOKEN_ALL_ACCESS, nullptr, SecurityImpersonation,
                                           TokenPrimary, &primary) != 0;
  CloseHandle(linked.LinkedToken);
  if (!duplicated) return -1;
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessAsUserW(primary, nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                            nullptr, &startup, &process) != 0;
  CloseHandle(primary);
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<int>(code);
}

}  // namespace

// The child's side: 0 when it runs without elevation and finds the window's process higher.
int LimitedChild(const char* window) {
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  const auto handle = static_cast<platform::WindowHandle>(std::strtoull(window, nullptr, 16));
  const bool elevated = ThisProcessElevated();
  const bool higher = host.RunsWithHigherRights(handle);
  std::printf("limited child: elevated %d, the window's process higher %d\n", elevated, higher);
  return !elevated && higher ? 0 : 3;
}

void CheckRights(platform::win32::Win32Host& host, HWND mainWindow) {
  CHECK(!host.RunsWithHigherRights(reinterpret_cast<platform::WindowHandle>(mainWindow)));
  if (!ThisProcessElevated()) {
    std::printf("not elevated: the check of a limited child is left out\n");
    return;
  }
  const auto handle = static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(mainWindow));
  wchar_t window[32];
  std::swprintf(window, 32, L"%llx", handle);
  CHECK_EQ(RunLimited(std::wstring(L"--limited-child ") + window), 0);
}
