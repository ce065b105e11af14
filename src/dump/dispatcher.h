// Carrying out the command that a console dump ended with.
#pragma once

#include <string>

#include "shell/main_form.h"

namespace dump {

void Dispatch(shell::MainForm& form, const std::string& command);

}  // namespace dump
