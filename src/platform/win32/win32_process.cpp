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

bool Win32Host::CreateSingleInstanceMutex(const std::string& name, std::uint32_t waitMs) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, name.c_str());
  const DWORD error = GetLastError();
  // Access denied: the mutex exists and belongs to an instance that runs with higher rights.
  if (mutex == nullptr) return error != ERROR_ACCESS_DENIED;
  if (error == ERROR_ALREADY_EXISTS) {
    // The handle does not own it. Waiting on it takes it over once the other instance gives it up or ends
    // (abandoned); a handle kept without owning would keep the mutex alive for nobody.
    const DWORD waited = waitMs == 0 ? WAIT_TIMEOUT : WaitForSingleObject(mutex, waitMs);
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
      CloseHandle(mutex);
      return false;
    }
  }
  mutex_ = mutex;
  PublishInstance(name);
  return true;
}

// A second start finds this process through a small named section holding its process id: the windows
// it may have at that moment (a question, the chooser, the main window) are then looked up by process.
void Win32Host::PublishInstance(const std::string& mutexName) {
  instanceSection_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(DWORD),
                                        Wide(InstanceSectionName(mutexName)).c_str());
  if (instanceSection_ == nullptr) return;
  if (void* view = MapViewOfFile(instanceSection_, FILE_MAP_WRITE, 0, 0, sizeof(DWORD))) {
    *static_cast<volatile DWORD*>(view) = GetCurrentProcessId();
    UnmapViewOfFile(view);
  }
}

void Win32Host::ReleaseSingleInstanceMutex() {
  if (instanceSection_ != nullptr) {
    CloseHandle(instanceSection_);
    instanceSection_ = nullptr;
  }
  if (mutex_ != nullptr) {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    mutex_ = nullptr;
  }
}

void Win32Host::DebugOutput(const std::string& line) { OutputDebugStringW(Wide(line + "\n").c_str()); }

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
