// Friends of listed players in zvbans: 32 players whose public friend lists hold 2,000 friends each, every
// friend looked up in a ban list of 1,000,000 accounts through its index, as the program does, beside
// reading one 2,000-friend answer of the Steam Web API. Goal: the whole rule within 20 ms (the requests
// themselves take longer by far).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "checks/ban_list_index.h"
#include "checks/player_id.h"
#include "checks/steam_friends.h"
#include "online/steam_web_api.h"

namespace {

constexpr std::uint32_t kListed = 1000000;
constexpr std::uint32_t kPlayers = 32;
constexpr std::uint32_t kFriends = 2000;

// Listed accounts spread over a wide range; friends drawn from a range ten times as wide, so that about one
// in ten is listed.
std::uint32_t ListedAccount(std::uint32_t n) { return 1000 + n * 37; }
std::uint32_t FriendAccount(std::uint32_t player, std::uint32_t n) {
  return 1000 + static_cast<std::uint32_t>((std::uint64_t{player} * 104729 + std::uint64_t{n} * 7919) % (kListed * 370));
}

struct Fixture {
  Fixture() {
    checks::BanListIndex::Builder builder;
    builder.Reserve(kListed, 16);
    for (std::uint32_t n = 0; n < kListed; ++n) builder.AddAccount(ListedAccount(n), "aimbot", checks::BanEntryKind::Banid);
    index = builder.Build();
    for (std::uint32_t p = 0; p < kPlayers; ++p) {
      const std::uint32_t account = 900000000 + p;
      players.push_back({"Player " + std::to_string(p), std::to_string(100 + p), checks::SteamIdText(account), false});
      checks::FriendListEntry& list = lists[checks::SteamId64(account)];
      for (std::uint32_t n = 0; n < kFriends; ++n) list.friends.push_back(checks::SteamId64(FriendAccount(p, n)));
    }
    answer = "{\"friendslist\":{\"friends\":[";
    for (std::uint32_t n = 0; n < kFriends; ++n)
      answer += (n ? "," : "") + std::string("{\"steamid\":\"") + std::to_string(checks::SteamId64(FriendAccount(0, n))) +
                "\",\"relationship\":\"friend\",\"friend_since\":1300000000}";
    answer += "]}}";
  }
  checks::BanListIndex index;
  checks::PlayerTable players;
  std::map<std::uint64_t, checks::FriendListEntry> lists;
  std::string answer;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_ListedFriendsOfAServer(benchmark::State& state) {
  Fixture& f = TheFixture();
  const checks::FriendListOf listOf = [&f](std::uint64_t id) -> const checks::FriendListEntry* {
    const auto found = f.lists.find(id);
    return found == f.lists.end() ? nullptr : &found->second;
  };
  const checks::FriendReason why = [&f](std::uint64_t id, const checks::PlayerEntry*) -> std::optional<std::string> {
    const auto account = checks::SteamAccountOf64(id);
    if (!account || !f.index.FindAccount(*account)) return std::nullopt;
    return std::string("Community list");
  };
  for (auto _ : state) {
    const checks::ListedFriends listed = checks::ListedFriendsOf(f.players, listOf, why);
    if (listed.players == 0) state.SkipWithError("no listed friends found");
    benchmark::DoNotOptimize(listed);
  }
  state.counters["friends"] = kPlayers * kFriends;
}

void BM_ReadAFriendListAnswer(benchmark::State& state) {
  Fixture& f = TheFixture();
  for (auto _ : state) {
    const auto friends = online::ReadFriendList(f.answer);
    if (friends.size() != kFriends) state.SkipWithError("wrong number of friends");
    benchmark::DoNotOptimize(friends);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.answer.size()));
}

BENCHMARK(BM_ListedFriendsOfAServer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAFriendListAnswer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
