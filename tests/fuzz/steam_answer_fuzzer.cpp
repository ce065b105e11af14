// The Steam Web API's JSON answers as the program reads them: ban records and profiles of the asked
// accounts, the detail texts made of them, and friend lists. Whatever arrives, the reading returns records of asked
// accounts only or fails with "Invalid response.".
#include <cstring>
#include <set>

#include "checks/steam_bans.h"
#include "fake_system.h"
#include "fuzz_input.h"
#include "online/http_response.h"
#include "online/steam_web_api.h"

namespace {

constexpr std::uint64_t kFirst = 76561197960265728ULL;

bool Asked(const std::vector<std::uint64_t>& asked, std::uint64_t id) {
  for (std::uint64_t a : asked)
    if (a == id) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t control = input.Byte();
  // Up to eight asked accounts, among them the ids the seeds use.
  std::vector<std::uint64_t> asked;
  for (std::uint64_t i = 0; i < (control & 7u); ++i) asked.push_back(kFirst + 24691 * i);
  const std::string body = input.Rest();
  fuzz::FakeSystem system;
  try {
    if (control & 16u) {
      // Each friend once, and never the number 0.
      const std::vector<std::uint64_t> friends = online::ReadFriendList(body);
      std::set<std::uint64_t> seen(friends.begin(), friends.end());
      FUZZ_EXPECT(seen.size() == friends.size());
      FUZZ_EXPECT(!seen.contains(0));
    } else if (control & 8u) {
      for (const auto& [id, created] : online::ReadPlayerSummaries(body, asked)) {
        FUZZ_EXPECT(Asked(asked, id));
        if (created) FUZZ_EXPECT(checks::AccountAgeDays(*created, 2000000000ULL) <= 2000000000ULL / 86400);
      }
    } else {
      for (const auto& [id, record] : online::ReadPlayerBans(body, asked)) {
        FUZZ_EXPECT(Asked(asked, id));
        const std::string details = checks::SteamBanDetails(record, std::nullopt);
        FUZZ_EXPECT(!details.empty());
        // Made of numbers and fixed words: nothing of the answer's text reaches the game console.
        FUZZ_EXPECT(!fuzz::HasConsoleBreaker(details));
      }
    }
  } catch (const online::HttpError& error) {
    FUZZ_EXPECT(std::strcmp(error.what(), online::SteamApiInvalidResponse) == 0);
    FUZZ_EXPECT(error.status() == 0);
  }
  return 0;
}
