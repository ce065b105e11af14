// Checking WONIDs typed into a dialog with the searches of the in-game checks; the report goes into a
// message box instead of the game.
#pragma once

#include <string>
#include <vector>

namespace checks {

// The WONIDs of the dialog's text: blanks removed, split at commas, empty parts skipped.
std::vector<std::string> ParseIdList(const std::string& typed);

// Searches the ids of the dialog's text (Steam ids in any spelling and WONIDs) and shows the report in a
// message box; each other word gets a line of its own after the header, before the searches' lines.
void ManualSearch(const std::string& typed);

}  // namespace checks
