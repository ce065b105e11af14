// The process in native tests: the path and arguments the test chose; the stop throws instead of ending.
#pragma once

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
  bool CreateSingleInstanceMutex(const std::string& name) override { return existingMutexes.insert(name).second; }
  void RaisePriority() override { priorityRaised = true; }
  void RaiseThreadPriority() override { ++threadPriorityRaised; }
  void TrimWorkingSet() override { ++trimCount; }
  [[noreturn]] void StopProgram(int exitCode) override { throw ProgramStopped{exitCode}; }
};

}  // namespace testing_support
