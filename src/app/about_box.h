// The text of the about box.
#pragma once

#include <string>
#include <vector>

namespace app {

// The 18 lines, the first naming the program and its version.
std::vector<std::string> AboutText();

}  // namespace app
