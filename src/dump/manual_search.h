// Checking WONIDs typed into a dialog with the searches of the in-game checks; the report goes into a
// message box instead of the game.
#pragma once

#include <string>
#include <vector>

#include "shell/main_form.h"

namespace dump {

// The WONIDs of the dialog's text: blanks removed, split at commas, empty parts skipped.
std::vector<std::string> ParseIdList(const std::string& typed);

// Handler of "Search WONID manually ..." in the Options menu and the icon's menu.
void mnuWONIDClick(shell::MainForm& form);

}  // namespace dump
