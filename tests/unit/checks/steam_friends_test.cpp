#include "checks/steam_friends.h"

#include <map>

#include "checks/player_id.h"
#include "gtest/gtest.h"

namespace checks {
namespace {

std::uint64_t Id(std::uint32_t account) { return SteamId64(account); }

// A server and what is known of its players' friends; why() names a friend by a table of reasons.
struct Friends {
  PlayerTable players;
  std::map<std::uint64_t, FriendListEntry> lists;
  std::map<std::uint64_t, std::string> listed;      // any friend, present or not
  std::map<std::uint64_t, std::string> presentOnly;  // only while present (a Steam ban)

  ListedFriends Run() const {
    return ListedFriendsOf(
        players,
        [this](std::uint64_t id) -> const FriendListEntry* {
          const auto found = lists.find(id);
          return found == lists.end() ? nullptr : &found->second;
        },
        [this](std::uint64_t id, const PlayerEntry* present) -> std::optional<std::string> {
          if (present != nullptr && presentOnly.contains(id)) return presentOnly.at(id);
          if (listed.contains(id)) return listed.at(id);
          return std::nullopt;
        });
  }
};

FriendListEntry Public(std::vector<std::uint64_t> friends) { return {false, std::move(friends), 0}; }
FriendListEntry Private() { return {true, {}, 0}; }

TEST(SteamFriendsTest, AFriendshipCountsBothWaysAmongThePlayersPresent) {
  Friends f;
  f.players = {{"Clean", "1", "STEAM_0:0:5"},     // account 10: public list names the cheater present
               {"Cheater", "2", "[U:1:20]"},      // private list
               {"Quiet", "3", "STEAM_0:0:15"}};   // account 30, no list could be read
  f.lists[Id(10)] = Public({Id(20)});
  f.lists[Id(20)] = Private();
  f.presentOnly[Id(20)] = "Steam ban";
  f.presentOnly[Id(10)] = "Steam ban";
  const ListedFriends result = f.Run();
  // The cheater's own list is private, yet the clean player's public list shows them as friends: each is
  // the other's listed friend.
  EXPECT_EQ(result.lines, (std::vector<std::string>{"#1 Clean (STEAM_0:0:5) friends with Cheater (Steam ban)",
                                                    "#2 Cheater ([U:1:20]) friends with Clean (Steam ban)"}));
  EXPECT_EQ(result.players, 2u);
}

TEST(SteamFriendsTest, PresentFriendsComeFirstInTableOrderThenAbsentOnesInTheListsOrder) {
  Friends f;
  f.players = {{"Ann", "4", "STEAM_0:0:1"}, {"Bob", "5", "STEAM_0:0:2"}, {"Cid", "6", "STEAM_0:0:3"}};
  // Ann's list: an absent listed account first, then Cid, a clean absent one, Bob, the absent one twice.
  f.lists[Id(2)] = Public({Id(1000), Id(6), Id(7), Id(4), Id(1000), Id(1001)});
  f.listed = {{Id(1000), "blacklist_banned.cfg"}, {Id(1001), "your mark"}, {Id(6), "Community list"},
              {Id(4), "your mark"}};
  const ListedFriends result = f.Run();
  // Bob and Cid are friends of Ann only through her list; Ann is listed nowhere, so they get no line.
  EXPECT_EQ(result.lines, std::vector<std::string>{
                              "#4 Ann (STEAM_0:0:1) friends with Bob (your mark), Cid (Community list), "
                              "STEAM_0:0:500 (blacklist_banned.cfg) and 1 more"});
  EXPECT_EQ(result.players, 1u);
}

TEST(SteamFriendsTest, PrivateOrUnreadListsAndPlayersWithoutSteamIdsNameNobody) {
  Friends f;
  f.players = {{"Lan", "1", "STEAM_ID_LAN"}, {"Old", "2", "123456"}, {"Priv", "3", "STEAM_0:0:9"},
               {"Gone", "4", "STEAM_0:0:10"}};
  f.lists[Id(18)] = Private();  // Priv's; Gone's could not be read
  f.listed = {{Id(18), "your mark"}, {Id(20), "your mark"}, {Id(99), "blacklist_banned.cfg"}};
  const ListedFriends result = f.Run();
  EXPECT_TRUE(result.lines.empty());
  EXPECT_EQ(result.players, 0u);
}

TEST(SteamFriendsTest, NoPlayerIsHisOwnFriendAndNumbersThatNameNoAccountAreSkipped) {
  Friends f;
  f.players = {{"Ann", "4", "STEAM_0:0:1"}, {"Ann again", "5", "[U:1:2]"}};
  f.lists[Id(2)] = Public({Id(2), 5, Id(3)});
  f.listed = {{Id(2), "your mark"}, {5, "nonsense"}, {Id(3), "L"}};
  EXPECT_EQ(f.Run().lines,
            (std::vector<std::string>{"#4 Ann (STEAM_0:0:1) friends with STEAM_0:1:1 (L)",
                                      "#5 Ann again ([U:1:2]) friends with STEAM_0:1:1 (L)"}));
}

struct TextCase {
  std::size_t friends;
  const char* text;
};

class FriendsTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(FriendsTextCases, UpToThreeNamedThenCounted) {
  std::vector<std::string> friends;
  for (std::size_t i = 1; i <= GetParam().friends; ++i) friends.push_back("F" + std::to_string(i) + " (x)");
  EXPECT_EQ(FriendsText(friends), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, FriendsTextCases,
                         ::testing::Values(TextCase{1, "F1 (x)"}, TextCase{3, "F1 (x), F2 (x), F3 (x)"},
                                           TextCase{4, "F1 (x), F2 (x), F3 (x) and 1 more"},
                                           TextCase{5, "F1 (x), F2 (x), F3 (x) and 2 more"}));

TEST(SteamFriendsTest, CountLines) {
  EXPECT_EQ(ListedFriendsCountLine(0), "");
  EXPECT_EQ(ListedFriendsCountLine(1), "1 player with listed friends.");
  EXPECT_EQ(ListedFriendsCountLine(2), "2 players with listed friends.");
  EXPECT_EQ(UnreadFriendListsLine(0), "");
  EXPECT_EQ(UnreadFriendListsLine(1), "1 friend list could not be read.");
  EXPECT_EQ(UnreadFriendListsLine(3), "3 friend lists could not be read.");
}

}  // namespace
}  // namespace checks
