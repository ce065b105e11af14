/*
 * Turns appended control-file bytes into complete lines, then each line into a lower-cased verb
 * and its text.
 */
#include "control_lines.h"

#include "command_line.h"

namespace hlsim {

std::vector<std::string> LineCollector::Add(const std::string& bytes) {
  std::vector<std::string> lines;
  for (char c : bytes) {
    if (c != '\n') {
      partial_ += c;
      continue;
    }
    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
    lines.push_back(partial_);
    partial_.clear();
  }
  return lines;
}

ControlLine ParseControlLine(const std::string& line) {
  const std::size_t blank = line.find(' ');
  if (blank == std::string::npos) return {Lower(line), ""};
  // Cut at the first blank only: Type echo hi gives verb type and text echo hi.
  return {Lower(line.substr(0, blank)), line.substr(blank + 1)};
}

}  // namespace hlsim
