// "Download new blacklist_banned.cfg ...": the current banned list from the Blacklist-Network service
// replaces the local one, which is replaced only once the new list is complete.
#pragma once

#include <string>

#include "platform/host.h"

namespace online {

inline constexpr const char* BannedListPath = "/black.list?modul=bl-banned";

// The body as the list file holds it: every line followed by CR LF.
std::string BannedListText(const std::string& body);

void mnuBLDownloadClick(platform::Host& host);

}  // namespace online
