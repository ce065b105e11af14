// Folder platform: the shell, which opens a file, a program or a web address the way the user's system
// opens it.
#pragma once

#include <optional>
#include <string>

namespace platform {

class Shell {
 public:
  virtual ~Shell() = default;
  // An empty verb is the default verb. Nothing when it worked, otherwise the system's description of the
  // failure.
  virtual std::optional<std::string> ShellOpen(const std::string& verb, const std::string& file,
                                               const std::string& params) = 0;
};

}  // namespace platform
