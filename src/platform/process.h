// Folder platform: the running process itself: where it was started from and with which arguments, its
// name in the system, the one-instance mutex, its priority and memory, and the stop that ends it at once.
#pragma once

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
  // Creates the named mutex owned by this process; false when it existed already.
  virtual bool CreateSingleInstanceMutex(const std::string& name) = 0;
  virtual void RaisePriority() = 0;        // high process class, main thread above normal
  virtual void RaiseThreadPriority() = 0;  // the calling thread one step above normal
  virtual void TrimWorkingSet() = 0;
  // Ends the process at once with the exit code: no window is closed, nothing is saved or restored.
  [[noreturn]] virtual void StopProgram(int exitCode) = 0;
};

}  // namespace platform
