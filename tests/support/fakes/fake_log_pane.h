// The log pane in native tests: its lines.
#pragma once

#include <string>
#include <vector>

#include "platform/log_pane.h"

namespace testing_support {

class FakeLogPane : public platform::LogPane {
 public:
  std::vector<std::string> lines;
  void AppendLogLine(const std::string& text) override { lines.push_back(text); }
};

}  // namespace testing_support
