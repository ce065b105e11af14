// The control file a test appends to: what has arrived is cut into complete lines, each a verb and a text.
#pragma once

#include <string>
#include <vector>

namespace hlsim {

// Keeps a line that has not yet got its LF until the rest arrives, so no line runs half-written.
class LineCollector {
 public:
  std::vector<std::string> Add(const std::string& bytes);

 private:
  std::string partial_;
};

struct ControlLine {
  std::string verb;  // lower case: type, print, key, foreground, cover, minimize, quit
  std::string text;  // everything after the first blank, kept as written
};

ControlLine ParseControlLine(const std::string& line);

}  // namespace hlsim
