// "Download new blacklist_banned.cfg ...": the current banned list from the Blacklist-Network service
// replaces the local one, which is replaced only once the new list is complete.
#pragma once

#include <string>

namespace online {

// The banned list of the Blacklist-Network in the mod directory.
inline constexpr const char* BlacklistFileName = "blacklist_banned.cfg";

inline constexpr const char* BannedListPath = "/black.list?modul=bl-banned";

// The body as the list file holds it: every line followed by CR LF.
std::string BannedListText(const std::string& body);

// Downloads the list into BlacklistFileName; false (and logged) when that failed.
bool DownloadBlacklist();

}  // namespace online
