// Carrying out the command that a console dump ended with.
#pragma once

#include <string>

namespace console {

void Dispatch(const std::string& command);

}  // namespace console
