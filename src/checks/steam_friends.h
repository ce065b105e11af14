// Friends of listed players: for each player on the server, which of his Steam friends are known cheaters
// (listed by the player's lists or marks, or present with a Steam ban). Information for the player, never a
// verdict: it makes no vote target and is never said. A friendship counts both ways among the players
// present, so a private friend list is seen through the public lists of the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "checks/player_table.h"

namespace checks {

// A friend list is kept this long (the message pump's tick count), a private one too.
inline constexpr std::uint32_t FriendListsCacheMs = 60u * 60u * 1000u;
// The whole friends lookup of one zvbans; lists not asked by then are not read.
inline constexpr std::uint32_t FriendsLookupBudgetMs = 60u * 1000u;
// At most this many friends are named on a line; the rest are counted.
inline constexpr std::size_t FriendsNamed = 3;

// One account's friend list as the Steam Web API answered it, and when.
struct FriendListEntry {
  bool isPrivate = false;              // the API refused it (HTTP 401): nothing is known from it
  std::vector<std::uint64_t> friends;  // 64-bit ids, each once, in the answer's order
  std::uint32_t fetchedAt = 0;
};

// Why a friend counts: "Steam ban", "your mark" or the title of the first list that names him; nothing when
// he does not. present: his row when he is on the server, else nullptr.
using FriendReason = std::function<std::optional<std::string>(std::uint64_t id64, const PlayerEntry* present)>;
// The friend list known of an account, nullptr when none could be read.
using FriendListOf = std::function<const FriendListEntry*(std::uint64_t id64)>;

struct ListedFriends {
  std::vector<std::string> lines;  // "#{userid} {name} ({id}) friends with {who}", in table order
  std::size_t players = 0;         // how many players those lines name
};

// For each present player with a Steam id, in table order: his friends that count, present ones first in
// table order, then absent ones in the order of his list.
ListedFriends ListedFriendsOf(const PlayerTable& players, const FriendListOf& listOf, const FriendReason& why);

// "{a}", "{a}, {b}, {c}", "{a}, {b}, {c} and {m} more".
std::string FriendsText(const std::vector<std::string>& friends);

// "{k} players with listed friends." ("1 player ..."); "" for none.
std::string ListedFriendsCountLine(std::size_t players);
// "{n} friend lists could not be read." ("1 friend list ..."); "" for none.
std::string UnreadFriendListsLine(std::size_t lists);

}  // namespace checks
