// The process in native tests: the path and arguments the test chose; the stop throws instead of ending.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"

namespace testing_support {

// Thrown where the real program would end the process at once.
struct ProgramStopped {
  int exitCode;
};

class FakeProcess : public platform::Process {
 public:
  std::string exePath = "C:\\Games\\HL\\cstrike\\Zandrovel.exe";
  std::vector<std::string> args;
  std::set<std::string> existingMutexes;
  std::string appTitle;
  bool priorityRaised = false;
  int threadPriorityRaised = 0;
  int trimCount = 0;

  std::string ExePath() override { return exePath; }
  std::vector<std::string> Arguments() override { return args; }
  void SetAppTitle(const std::string& title) override { appTitle = title; }
  // A mutex held by an instance that gives it up for a restart: taken when the start waits for it.
  std::set<std::string> releasedOnWait;
  std::vector<std::uint32_t> mutexWaits;
  bool mutexReleased = false;
  bool CreateSingleInstanceMutex(const std::string& name, std::uint32_t waitMs) override {
    mutexWaits.push_back(waitMs);
    if (waitMs > 0 && releasedOnWait.erase(name) > 0) existingMutexes.erase(name);
    return existingMutexes.insert(name).second;
  }
  void ReleaseSingleInstanceMutex() override { mutexReleased = true; }
  std::vector<std::string> debugLines;
  void DebugOutput(const std::string& line) override { debugLines.push_back(line); }
  void RaisePriority() override { priorityRaised = true; }
  void RaiseThreadPriority() override { ++threadPriorityRaised; }
  void TrimWorkingSet() override { ++trimCount; }
  [[noreturn]] void StopProgram(int exitCode) override { throw ProgramStopped{exitCode}; }
};

}  // namespace testing_support
