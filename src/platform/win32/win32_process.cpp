// The process: its path and arguments, the one-instance mutex, priorities, memory and the stop.

#include "platform/win32/win32_host.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

std::string Win32Host::ExePath() {
  // The narrow call would turn letters outside the ANSI code page into "?".
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);  // cut off: try a larger buffer
  }
}

std::vector<std::string> Win32Host::Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8(argv[i]));
  LocalFree(argv);
  return args;
}

void Win32Host::SetAppTitle(const std::string& title) { appTitle_ = title; }

bool Win32Host::CreateSingleInstanceMutex(const std::string& name) {
  mutex_ = CreateMutexA(nullptr, TRUE, name.c_str());
  // Access denied: the mutex exists and belongs to an instance that runs with higher rights.
  if (mutex_ == nullptr) return GetLastError() != ERROR_ACCESS_DENIED;
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

void Win32Host::RaisePriority() {
  if (HANDLE process = OpenProcess(PROCESS_SET_INFORMATION, FALSE, GetCurrentProcessId())) {
    SetPriorityClass(process, HIGH_PRIORITY_CLASS);
    CloseHandle(process);
  }
  RaiseThreadPriority();
}

void Win32Host::TrimWorkingSet() {
  if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId())) {
    SetProcessWorkingSetSize(process, static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    CloseHandle(process);
  }
}

void Win32Host::StopProgram(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

void Win32Host::RaiseThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL); }

}  // namespace platform::win32
