// The operating system as the program sees it: windows of other programs, the main window, message boxes,
// the registry, the shell, the clock and the message pump. Everything outside src/platform talks to the
// system only through this interface; the Win32 build implements it on the real API, the native unit
// tests with a scripted fake.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = std::uintptr_t;  // 0 means "no window"

enum class MsgButtons { Ok, YesNo };
enum class MsgIcon { None, Question, Error, Information };
enum class MsgResult { Ok, Yes, No, Cancel };

enum class RegType { Dword, String, Binary, Other };

struct RegValue {
  RegType type = RegType::Other;
  std::vector<std::uint8_t> data;  // raw bytes; a String's bytes exclude the terminating NUL
};

// One open key of the current user's registry.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual std::optional<RegValue> Read(const std::string& name) = 0;
  virtual bool WriteDword(const std::string& name, std::int32_t value) = 0;
  virtual bool WriteString(const std::string& name, const std::string& value) = 0;
  virtual bool WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value) = 0;
  virtual bool DeleteValue(const std::string& name) = 0;
};

// The main window's identifiers for its timers; the host turns them into system timers.
enum class TimerId : int { CondumpCheck = 1, UpdateCheck, Join, Screen, Connect };

// What the main window reports back to the program. Called on the window thread.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;
  virtual void FormCreate() = 0;
  virtual void FormClose() = 0;
  virtual void FormDestroy() = 0;
  virtual void OnTimer(TimerId id) = 0;
};

class Host {
 public:
  virtual ~Host() = default;

  // Process.
  virtual std::string ExePath() = 0;
  virtual std::vector<std::string> Arguments() = 0;  // without the program name, quotes removed
  virtual void SetAppTitle(const std::string& title) = 0;
  // Creates the named mutex owned by this process; false when it existed already.
  virtual bool CreateSingleInstanceMutex(const std::string& name) = 0;
  virtual void RaisePriority() = 0;  // high process class, main thread above normal
  virtual void TrimWorkingSet() = 0;
  // Ends the process at once with the exit code: no window is closed, nothing is saved or restored.
  [[noreturn]] virtual void StopProgram(int exitCode) = 0;

  // The current date and time in the user's short date and long time formats.
  virtual std::string NowText() = 0;
  // The current local date and time as days since 30 December 1899 (the fraction is the time of day).
  virtual double NowSerial() = 0;
  virtual char DecimalSeparator() = 0;

  // Windows of other programs (and of other instances of this one).
  virtual WindowHandle FindTopWindow(const std::string& className) = 0;
  virtual WindowHandle ForegroundWindow() = 0;
  virtual void SendCloseAndWait(WindowHandle window) = 0;

  // Keyboard input as the user types it: key down, then key up, with the layout's scan code.
  virtual void PressKey(std::uint8_t virtualKey) = 0;

  // Shell execution; an empty verb is the default verb. Failures are not reported.
  virtual void ShellOpen(const std::string& verb, const std::string& file, const std::string& params) = 0;

  virtual MsgResult MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                               MsgIcon icon) = 0;

  // Opens HKEY_CURRENT_USER\{path} with full access, creating it when missing; nullptr when that fails.
  virtual std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) = 0;

  // The current user's data protection: a secret becomes an opaque blob only this user can open.
  virtual std::optional<std::vector<std::uint8_t>> ProtectSecret(const std::string& secret) = 0;
  virtual std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& blob) = 0;

  // Clock and message pump.
  virtual std::uint32_t TickCount() = 0;
  virtual void ProcessMessages() = 0;  // handles every pending window message of the calling thread
  // Sleeps until a window message arrives for the calling thread or ms milliseconds have passed.
  virtual void WaitForMessages(std::uint32_t ms) = 0;

  // The main window (class TfrmZV), created hidden. Create runs events.FormCreate before it returns.
  virtual bool CreateMainWindow(MainWindowEvents& events) = 0;
  virtual void RunMessageLoop() = 0;
  virtual void CloseMainWindow() = 0;
  virtual void SetMainCaption(const std::string& caption) = 0;
  virtual void AppendLogLine(const std::string& text) = 0;
  virtual void ApplyTimer(TimerId id, bool enabled, std::uint32_t interval) = 0;
};

}  // namespace platform
