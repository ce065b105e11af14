// Folder platform: the running process itself: where it was started from and with which arguments, its
// name in the system, the one-instance mutex, its priority and memory, and the stop that ends it at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Process {
 public:
  virtual ~Process() = default;
  // The path and the arguments are UTF-8, so that every letter of a folder's name survives.
  virtual std::string ExePath() = 0;
  virtual std::vector<std::string> Arguments() = 0;  // without the program name, quotes removed
  virtual void SetAppTitle(const std::string& title) = 0;
  // Creates the named mutex owned by this process and publishes this process as the running instance (so
  // that Desktop::BringInstanceForward of a second start finds its windows). False when another instance
  // holds it: at once with waitMs 0, otherwise when that instance has not given it up within waitMs (an
  // instance that restarts the program gives it up just before the new one starts).
  virtual bool CreateSingleInstanceMutex(const std::string& name, std::uint32_t waitMs) = 0;
  // Gives the mutex up before the process ends, and the instance is no longer published.
  virtual void ReleaseSingleInstanceMutex() = 0;
  // One line for a debugger (or a tool that shows what programs tell it): for a course that ends without
  // any window to say so.
  virtual void DebugOutput(const std::string& line) = 0;
  virtual void RaisePriority() = 0;        // high process class, main thread above normal
  virtual void RaiseThreadPriority() = 0;  // the calling thread one step above normal
  virtual void TrimWorkingSet() = 0;
  // Ends the process at once with the exit code: no window is closed, nothing is saved or restored.
  [[noreturn]] virtual void StopProgram(int exitCode) = 0;
};

}  // namespace platform
