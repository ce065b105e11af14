/*
 * Builds the "friends with" lines for players on the server. ListedFriendsOf first gathers every
 * player whose uniqueid gives a 64-bit Steam id, together with the friend list the caller's listOf
 * returns for that id. It then asks the caller's why, for each such player, about every present
 * player linked to him in either list and every absent account in his own public list. Each player
 * with at least one friend that counts gets one line. FriendsText, ListedFriendsCountLine and
 * UnreadFriendListsLine format the parts of those lines and the closing counts.
 */
#include "checks/steam_friends.h"

#include <algorithm>
#include <unordered_set>

#include "checks/list_search.h"
#include "checks/player_id.h"
#include "core/text.h"

namespace checks {
namespace {

// One present player with a Steam id. friends stays empty when list is nullptr or private, so such
// a player can still be linked only through the public lists of the others.
struct Present {
  const PlayerEntry* player;
  std::uint64_t id64;
  const FriendListEntry* list;  // nullptr: not read; a private one names nobody
  std::unordered_set<std::uint64_t> friends;
};

std::string Label(const Present& friendOf, const std::string& why) {
  const PlayerEntry& p = *friendOf.player;
  return (p.name.empty() ? "(" + core::Trim(p.uniqueid) + ")" : p.name) + " (" + why + ")";
}

}  // namespace

ListedFriends ListedFriendsOf(const PlayerTable& players, const FriendListOf& listOf, const FriendReason& why) {
  std::vector<Present> present;
  std::unordered_set<std::uint64_t> presentIds;
  for (const PlayerEntry& player : players) {
    // A row whose trimmed uniqueid gives 0 is left out, so it can never be linked as a present
    // friend.
    const std::uint64_t id = SteamId64Of(core::Trim(player.uniqueid));
    if (id == 0) continue;
    Present p{&player, id, listOf(id), {}};
    if (p.list != nullptr && !p.list->isPrivate) p.friends.insert(p.list->friends.begin(), p.list->friends.end());
    present.push_back(std::move(p));
    presentIds.insert(id);
  }

  ListedFriends result;
  for (const Present& p : present) {
    std::vector<std::string> named;
    // Seeded with his own id, so he is never his own friend. It also keeps a second row with the
    // same id, or a mutual friendship, from being asked about twice.
    std::unordered_set<std::uint64_t> counted = {p.id64};
    // Present friends: named in his list, or he in theirs.
    for (const Present& q : present) {
      if (counted.contains(q.id64)) continue;
      if (!p.friends.contains(q.id64) && !q.friends.contains(p.id64)) continue;
      counted.insert(q.id64);
      if (const auto reason = why(q.id64, q.player)) named.push_back(Label(q, *reason));
    }
    if (p.list != nullptr && !p.list->isPrivate) {
      for (std::uint64_t id : p.list->friends) {
        // Present ids were already judged in the loop above. Ids repeated in the list are skipped
        // by the insert.
        if (presentIds.contains(id) || !counted.insert(id).second) continue;
        const auto account = SteamAccountOf64(id);
        // An id that SteamAccountOf64 cannot turn into an account is dropped without a reason
        // being asked.
        if (!account) continue;
        if (const auto reason = why(id, nullptr)) named.push_back(SteamIdText(*account) + " (" + *reason + ")");
      }
    }
    // A player with nothing named gets no line and is not counted in players.
    if (named.empty()) continue;
    ++result.players;
    result.lines.push_back(ResultLine(*p.player, "friends with " + FriendsText(named)));
  }
  return result;
}

std::string FriendsText(const std::vector<std::string>& friends) {
  std::string text;
  // With 5 names, "a, b, c and 2 more"; with 2, "a, b".
  const std::size_t shown = std::min(friends.size(), FriendsNamed);
  for (std::size_t i = 0; i < shown; ++i) text += (i ? ", " : "") + friends[i];
  if (friends.size() > shown) text += " and " + std::to_string(friends.size() - shown) + " more";
  return text;
}

std::string ListedFriendsCountLine(std::size_t players) {
  // Empty for none, so the caller can leave the line out.
  if (players == 0) return "";
  return PlayerCount(players) + " with listed friends.";
}

std::string UnreadFriendListsLine(std::size_t lists) {
  if (lists == 0) return "";
  return std::to_string(lists) + (lists == 1 ? " friend list" : " friend lists") + " could not be read.";
}

}  // namespace checks
