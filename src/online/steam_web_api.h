// The Steam Web API's player records: the player's own key, the two requests (ban records and profiles of
// at most 100 accounts each, named by their 64-bit ids) and the reading of their JSON answers. The key is a
// secret: it goes into these requests and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

inline constexpr const char* SteamApiKeyVariable = "ZANDROVEL_STEAM_API_KEY";
// The most ids one request may name.
inline constexpr std::size_t SteamApiMaxIds = 100;
// The failure text of an answer that is no JSON or lacks a field of an asked account.
inline constexpr const char* SteamApiInvalidResponse = "Invalid response.";

// A key as the Steam Web API key page shows it: 32 hexadecimal digits.
bool IsSteamApiKey(std::string_view text);

// The key to use: the environment's when it is a key, else the stored setting when it is one, else "".
std::string SteamApiKey();

// One account's ban record (GetPlayerBans).
struct SteamBanRecord {
  bool communityBanned = false;
  bool vacBanned = false;
  std::uint64_t vacBans = 0;
  std::uint64_t daysSinceLastBan = 0;
  std::uint64_t gameBans = 0;
  std::string economyBan = "none";

  bool operator==(const SteamBanRecord&) const = default;
};

// The ids in batches of at most SteamApiMaxIds, in their order.
std::vector<std::vector<std::uint64_t>> SteamIdBatches(const std::vector<std::uint64_t>& ids);

// "/ISteamUser/GetPlayerBans/v1/?key={key}&steamids={id},{id}..." and the same for GetPlayerSummaries/v2.
std::string PlayerBansPath(const std::string& key, const std::vector<std::uint64_t>& ids);
std::string PlayerSummariesPath(const std::string& key, const std::vector<std::uint64_t>& ids);
// "/ISteamUser/GetFriendList/v1/?key={key}&steamid={id}&relationship=friend": one account's friends.
std::string FriendListPath(const std::string& key, std::uint64_t id);

// The ban records of the asked accounts that the answer holds. Unknown fields and accounts that were not
// asked are ignored; an answer that is no JSON object with a "players" array, an entry without a string
// "SteamId", or an asked account with a missing or mistyped field is raised as
// HttpError(SteamApiInvalidResponse).
std::map<std::uint64_t, SteamBanRecord> ReadPlayerBans(std::string_view body, const std::vector<std::uint64_t>& asked);

// The creation time (Unix seconds) of the asked accounts that the answer holds: nullopt where the profile
// keeps it private ("timecreated" absent). Failures as for ReadPlayerBans.
std::map<std::uint64_t, std::optional<std::uint64_t>> ReadPlayerSummaries(std::string_view body,
                                                                          const std::vector<std::uint64_t>& asked);

// The friends a GetFriendList answer names ("friendslist": {"friends": [{"steamid": "..."}]}), in its order,
// each once; an id that is no number is passed over. An answer not of that shape is raised as
// HttpError(SteamApiInvalidResponse).
std::vector<std::uint64_t> ReadFriendList(std::string_view body);

// "/ISteamUser/ResolveVanityURL/v1/?key={key}&vanityurl={name}": the account of a profile's custom name
// (steamcommunity.com/id/{name}).
std::string ResolveVanityPath(const std::string& key, const std::string& name);

// The 64-bit id the answer names; nullopt when the API knows no profile of that name ("success" other
// than 1). An answer without a "response" object holding a number "success", or a success without a
// string "steamid" of digits, is raised as HttpError(SteamApiInvalidResponse).
std::optional<std::uint64_t> ReadResolvedVanity(std::string_view body);

}  // namespace online
