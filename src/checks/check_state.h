// What the checks keep between their events: the pending check (its kind, its attempts and the players of
// the last status table) and the time and server of the dump it was read from.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "checks/player_table.h"
#include "checks/steam_friends.h"
#include "online/steam_web_api.h"

namespace checks {

// What the Steam Web API told about one account, and when (the message pump's tick count) it was asked.
struct SteamBansEntry {
  online::SteamBanRecord record;
  std::optional<std::uint64_t> created;  // the account's creation time; nullopt: a private profile
  std::uint32_t fetchedAt = 0;
};

// What a typed "zvmark {userid} {verdict} [{note}]" asks, kept between its two trips.
struct MarkRequest {
  std::string userid;   // without "#"
  std::string verdict;  // "cheater", "suspicious", "trusted" or "clear"
  std::string note;     // as typed, without control characters, at most MarkNoteMax bytes

  bool operator==(const MarkRequest&) const = default;
};

struct CheckState {
  std::string DumpTime;
  std::string ServerName;
  std::string ServerAddress;
  PlayerTable Players;  // the program-wide PlayerTable
  std::string SayPrefix;
  bool CustomMode = false;
  bool BansMode = false;  // the pending check is "zvbans": the players' Steam ban records
  std::optional<MarkRequest> PendingMark;  // the pending request is a zvmark's: its player is marked
  int StatusAttempts = 0;
  std::map<std::uint64_t, SteamBansEntry> SteamBans;  // by 64-bit id, kept for SteamBansCacheMs
  std::map<std::uint64_t, FriendListEntry> FriendLists;  // by 64-bit id, kept for FriendListsCacheMs
};

// The one instance; tests reset it by assigning CheckState{}.
CheckState& C();

}  // namespace checks
