// Carrying out the command that a console dump ended with.
#pragma once

#include <string>
#include <vector>

#include "shell/main_form.h"

namespace dump {

void Dispatch(shell::MainForm& form, const std::string& command);

// The time answer of "zvtime".
void ShowTime(std::vector<std::string>& lines);

}  // namespace dump
