// Where the copies of the ban lists by address live: in the player's own folder (lists\ beside his other
// files of the program), one copy and one state file per address, so that every mod uses the same copies.
// Each file is written beside and put in place whole.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace checks {

// What is kept of one list between its updates.
struct BanListStored {
  std::string address;
  std::string etag;          // the last answer's ETag, sent back as If-None-Match
  std::string lastModified;  // its Last-Modified, sent back as If-Modified-Since
  std::int64_t updated = 0;  // when the copy was last found current (a new copy or a 304), seconds since 1970; 0: never
  std::string lastError;     // the last update's failure, "" when it went well
  std::string fileTitle;     // the copy's own title (a JSON list's), "" when it has none

  bool operator==(const BanListStored&) const = default;
};

// The state of an address that has none yet.
BanListStored EmptyBanListState(const std::string& address);

// The folder of the copies: "{UserDataFolder}\lists"; "" when the system names no user folder.
std::string BanListFolder();

// The file names of an address's copy and state in the folder: a hash of the address, so that any address
// gives a plain file name.
std::string BanListCopyPath(const std::string& folder, const std::string& address);
std::string BanListStatePath(const std::string& folder, const std::string& address);

// The state of the address, or nothing when there is none (or it is damaged, or names another address).
std::optional<BanListStored> ReadBanListState(const std::string& folder, const std::string& address);
// Makes the folder when missing and puts the state in place whole; false when that failed.
bool WriteBanListState(const std::string& folder, const BanListStored& state);

}  // namespace checks
