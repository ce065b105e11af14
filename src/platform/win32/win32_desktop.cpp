// Other programs' windows: finding and listing them, their titles and rights, messages posted to them.

#include "platform/win32/win32_host.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

// Whether the process runs elevated ("as administrator" under User Account Control); nullopt, with the
// system's error, when its token cannot be read.
std::optional<bool> Elevated(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != 0;
  const DWORD error = GetLastError();
  CloseHandle(token);
  SetLastError(error);
  if (!read) return std::nullopt;
  return elevation.TokenIsElevated != 0;
}

}  // namespace

WindowHandle Win32Host::ForegroundWindow() { return reinterpret_cast<WindowHandle>(GetForegroundWindow()); }

WindowHandle Win32Host::FindTopWindow(const std::string& className) {
  return reinterpret_cast<WindowHandle>(FindWindowA(className.c_str(), nullptr));
}

namespace {

// The file name of the executable of the window's process; empty when the process cannot be asked.
std::string ExeNameOf(HWND window) {
  DWORD id = 0;
  if (GetWindowThreadProcessId(window, &id) == 0 || id == 0) return {};
  // Limited query rights are granted for processes of other users and elevated ones as well.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return {};
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  const BOOL named = QueryFullProcessImageNameW(process, 0, path.data(), &size);
  CloseHandle(process);
  if (!named) return {};
  path.resize(size);
  const std::size_t slash = path.find_last_of(L"\\/");
  return Utf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

struct WindowListing {
  std::vector<std::wstring> classes;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto& listing = *reinterpret_cast<WindowListing*>(param);
  wchar_t name[257] = {};
  const int length = GetClassNameW(window, name, 257);
  if (length <= 0) return TRUE;
  const std::wstring className(name, static_cast<std::size_t>(length));
  for (const std::wstring& wanted : listing.classes)
    if (className == wanted) {
      listing.found.push_back(window);
      break;
    }
  return TRUE;
}

}  // namespace

std::vector<TopWindow> Win32Host::ListTopWindows(const std::vector<std::string>& classNames) {
  WindowListing listing;
  for (const std::string& name : classNames) listing.classes.push_back(Wide(name));
  // EnumWindows goes through the top-level windows in Z order, the frontmost first. The processes are
  // asked only afterwards, outside the enumeration.
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&listing));
  std::vector<TopWindow> windows;
  for (HWND window : listing.found) {
    wchar_t name[257] = {};
    const int length = GetClassNameW(window, name, 257);
    if (length <= 0) continue;  // closed meanwhile
    windows.push_back({reinterpret_cast<WindowHandle>(window), Utf8(std::wstring(name, length)), ExeNameOf(window)});
  }
  return windows;
}

bool Win32Host::RunsWithHigherRights(WindowHandle window) {
  DWORD id = 0;
  if (GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &id) == 0 || id == 0) return false;
  const std::optional<bool> own = Elevated(GetCurrentProcess());
  if (own.value_or(false)) return false;  // nothing runs higher than an elevated process of the user
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const std::optional<bool> theirs = Elevated(process);
  const DWORD error = GetLastError();
  CloseHandle(process);
  // The token of an elevated process of the same user is closed to a process without elevation.
  if (!theirs) return error == ERROR_ACCESS_DENIED;
  return *theirs;
}

std::string Win32Host::WindowTitle(WindowHandle window) {
  char title[256] = {};
  GetWindowTextA(reinterpret_cast<HWND>(window), title, sizeof title);
  return title;
}

bool Win32Host::PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return PostMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam) != 0;
}

namespace {

struct InstanceWindows {
  DWORD process = 0;
  HWND waiting = nullptr;  // the frontmost visible, enabled dialog or message box
  HWND main = nullptr;     // the main window, also while hidden in the notification area
};

// Top-level windows come front to back. A modal dialog disables its owner, so the visible and enabled
// one of the instance is the one that waits for the player (a question, the chooser, a box over the main
// window); the main window itself counts as waiting only when it is visible and enabled.
BOOL CALLBACK NoteInstanceWindow(HWND window, LPARAM param) {
  auto* found = reinterpret_cast<InstanceWindows*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != found->process) return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  const bool main = lstrcmpW(className, L"TfrmZV") == 0;
  if (main && found->main == nullptr) found->main = window;
  if ((main || lstrcmpW(className, L"#32770") == 0) && found->waiting == nullptr && IsWindowVisible(window) &&
      IsWindowEnabled(window))
    found->waiting = window;
  return TRUE;
}

// The process id the running instance published beside its mutex; 0 when there is none to be read.
DWORD PublishedInstance(const std::string& mutexName) {
  HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, Wide(InstanceSectionName(mutexName)).c_str());
  if (section == nullptr) return 0;
  DWORD process = 0;
  if (const void* view = MapViewOfFile(section, FILE_MAP_READ, 0, 0, sizeof(DWORD))) {
    process = *static_cast<const volatile DWORD*>(view);
    UnmapViewOfFile(view);
  }
  CloseHandle(section);
  return process;
}

}  // namespace

bool Win32Host::BringInstanceForward(const std::string& mutexName) {
  InstanceWindows found;
  // The instance publishes itself right after taking the mutex: a start in that moment looks again.
  for (int attempt = 0; attempt < 10 && found.process == 0; ++attempt) {
    if (attempt > 0) Sleep(50);
    found.process = PublishedInstance(mutexName);
  }
  if (found.process == 0 || found.process == GetCurrentProcessId()) return false;
  EnumWindows(&NoteInstanceWindow, reinterpret_cast<LPARAM>(&found));
  HWND target = found.waiting != nullptr ? found.waiting : found.main;
  if (target == nullptr) return false;
  // Windows lets a process take the foreground only in some cases; this one was just started by the
  // player, which is one of them, and it passes the right on, so that the instance may take the
  // foreground itself as well (its dialogs do when they open).
  AllowSetForegroundWindow(found.process);
  if (IsIconic(target)) ShowWindow(target, SW_RESTORE);
  if (!IsWindowVisible(target)) ShowWindow(target, SW_SHOW);
  SetForegroundWindow(target);
  return true;
}

}  // namespace platform::win32
