// The status bar's note of which blacklist the checks browse.
#pragma once

#include <string>

namespace online {

// "Browse " + the chosen searches + ".", e.g. "Browse blacklist_banned.cfg.".
std::string BrowseCaption(bool browseLive, bool browsePB);
// Puts the caption of the current settings into the second panel of the status bar.
void UpdateBrowseCaption();

}  // namespace online
