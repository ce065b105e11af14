// The shell in native tests: the files and addresses the program opened; a failure when the test sets one.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell.h"

namespace testing_support {

struct ShellCall {
  std::string verb;
  std::string file;
  std::string params;
};

class FakeShell : public platform::Shell {
 public:
  std::optional<std::string> shellFailure;  // the system's text of a failed shell call
  std::vector<ShellCall> shellCalls;
  std::function<void()> onShellOpen;  // runs as the program is started (what holds at that moment)

  std::optional<std::string> ShellOpen(const std::string& verb, const std::string& file,
                                       const std::string& params) override {
    shellCalls.push_back({verb, file, params});
    if (onShellOpen) onShellOpen();
    return shellFailure;
  }
};

}  // namespace testing_support
