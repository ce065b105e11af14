// Checking WONIDs typed into a dialog with the searches of the in-game checks; the report goes into a
// message box instead of the game.
#pragma once

#include <string>
#include <vector>

namespace checks {

// The WONIDs of the dialog's text: blanks removed, split at commas, empty parts skipped.
std::vector<std::string> ParseIdList(const std::string& typed);

// Searches the WONIDs of the dialog's text and shows the report in a message box.
void ManualSearch(const std::string& typed);

}  // namespace checks
