/*
 * Builds the request paths of the Steam Web API's ISteamUser calls and reads their JSON answers
 * into ids, ban records and creation times. SteamIdBatches splits an id list into batches that
 * each fit one request, and each reader takes the asked batch so that entries for other accounts
 * are dropped. The readers check shape through ParseObject, Member, Array, Flag and Count, which
 * throw on anything they reject. A reader therefore either returns a whole result or throws
 * HttpError(SteamApiInvalidResponse).
 */
#include "online/steam_web_api.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "core/settings.h"
#include "core/text.h"
#include "online/http_response.h"

namespace online {
namespace {

using Json = nlohmann::json;

// Every shape check ends here, so all readers fail with the one text SteamApiInvalidResponse.
[[noreturn]] void Invalid() { throw HttpError(SteamApiInvalidResponse); }

std::string IdList(const std::vector<std::uint64_t>& ids) {
  std::string list;
  // Ids are written in decimal and joined by commas: {7, 42} gives "7,42", and no ids give "".
  for (std::uint64_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  return list;
}

// The whole text as an object; anything else (no JSON, an array, a number) is invalid.
Json ParseObject(std::string_view body) {
  // With exceptions off, text that is no JSON gives a discarded value instead of throwing, and the
  // is_object test then rejects it like any other non-object.
  Json json = Json::parse(body.begin(), body.end(), nullptr, /*allow_exceptions=*/false);
  if (!json.is_object()) Invalid();
  return json;
}

const Json& Member(const Json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end()) Invalid();
  return *found;
}

const Json& Array(const Json& object, const char* name) {
  const Json& value = Member(object, name);
  if (!value.is_array()) Invalid();
  return value;
}

bool Flag(const Json& object, const char* name) {
  const Json& value = Member(object, name);
  if (!value.is_boolean()) Invalid();
  return value.get<bool>();
}

// Only a non-negative integer passes: the parser keeps such numbers unsigned, while -1 is stored
// as signed and 2.5 as floating, so both are rejected.
std::uint64_t Count(const Json& value) {
  if (!value.is_number_unsigned()) Invalid();
  return value.get<std::uint64_t>();
}

// The account an entry is about, when it is one of the asked ones (asked is sorted). The id must be a
// string; one that names no asked account is nobody's business here.
std::optional<std::uint64_t> AskedAccount(const Json& entry, const char* idField,
                                          const std::vector<std::uint64_t>& asked) {
  if (!entry.is_object()) Invalid();
  const Json& id = Member(entry, idField);
  if (!id.is_string()) Invalid();
  const std::string& text = id.get_ref<const std::string&>();
  std::uint64_t value = 0;
  // from_chars takes no sign or blanks and reports overflow, so "-5", " 5", "5x" and values past
  // 2^64-1 all give nullopt. The entry is then skipped, not rejected.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::binary_search(asked.begin(), asked.end(), value)) return std::nullopt;
  return value;
}

// Takes its argument by value, so the caller's ids keep their order; the readers need the sorted
// copy for AskedAccount's binary search.
std::vector<std::uint64_t> Sorted(std::vector<std::uint64_t> ids) {
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

bool IsSteamApiKey(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

std::string SteamApiKey() {
  const char* environment = std::getenv(SteamApiKeyVariable);
  // An environment value that is no key is passed over without a report, and the stored setting is
  // tried next.
  if (environment != nullptr && IsSteamApiKey(environment)) return environment;
  const std::string stored = core::Trim(core::S().SteamApiKey);
  // A stored text that is no key yields "" rather than the text itself.
  return IsSteamApiKey(stored) ? stored : "";
}

std::vector<std::vector<std::uint64_t>> SteamIdBatches(const std::vector<std::uint64_t>& ids) {
  std::vector<std::vector<std::uint64_t>> batches;
  // Steps by SteamApiMaxIds and cuts the last batch at the end: 250 ids give batches of 100, 100
  // and 50, and no ids give no batches.
  for (std::size_t at = 0; at < ids.size(); at += SteamApiMaxIds)
    batches.emplace_back(ids.begin() + static_cast<std::ptrdiff_t>(at),
                         ids.begin() + static_cast<std::ptrdiff_t>(std::min(ids.size(), at + SteamApiMaxIds)));
  return batches;
}

std::string PlayerBansPath(const std::string& key, const std::vector<std::uint64_t>& ids) {
  return "/ISteamUser/GetPlayerBans/v1/?" + MakeQuery({{"key", key}, {"steamids", IdList(ids)}});
}

std::string PlayerSummariesPath(const std::string& key, const std::vector<std::uint64_t>& ids) {
  return "/ISteamUser/GetPlayerSummaries/v2/?" + MakeQuery({{"key", key}, {"steamids", IdList(ids)}});
}

std::string FriendListPath(const std::string& key, std::uint64_t id) {
  return "/ISteamUser/GetFriendList/v1/?" +
         MakeQuery({{"key", key}, {"steamid", std::to_string(id)}, {"relationship", "friend"}});
}

std::map<std::uint64_t, SteamBanRecord> ReadPlayerBans(std::string_view body, const std::vector<std::uint64_t>& asked) {
  const std::vector<std::uint64_t> sorted = Sorted(asked);
  const Json answer = ParseObject(body);
  std::map<std::uint64_t, SteamBanRecord> records;
  // The fields below are required only of asked accounts. An account listed twice keeps its last
  // entry.
  for (const Json& entry : Array(answer, "players")) {
    const auto account = AskedAccount(entry, "SteamId", sorted);
    if (!account) continue;
    SteamBanRecord record;
    record.communityBanned = Flag(entry, "CommunityBanned");
    record.vacBanned = Flag(entry, "VACBanned");
    record.vacBans = Count(Member(entry, "NumberOfVACBans"));
    record.daysSinceLastBan = Count(Member(entry, "DaysSinceLastBan"));
    record.gameBans = Count(Member(entry, "NumberOfGameBans"));
    const Json& economy = Member(entry, "EconomyBan");
    if (!economy.is_string()) Invalid();
    record.economyBan = economy.get<std::string>();
    records[*account] = record;
  }
  return records;
}

std::map<std::uint64_t, std::optional<std::uint64_t>> ReadPlayerSummaries(std::string_view body,
                                                                          const std::vector<std::uint64_t>& asked) {
  const std::vector<std::uint64_t> sorted = Sorted(asked);
  const Json answer = ParseObject(body);
  const Json& response = Member(answer, "response");
  if (!response.is_object()) Invalid();
  std::map<std::uint64_t, std::optional<std::uint64_t>> created;
  for (const Json& entry : Array(response, "players")) {
    const auto account = AskedAccount(entry, "steamid", sorted);
    if (!account) continue;
    // An absent "timecreated" is kept as nullopt, but one that is present and not a count fails
    // the whole answer.
    const auto time = entry.find("timecreated");
    created[*account] = time == entry.end() ? std::nullopt : std::optional<std::uint64_t>(Count(*time));
  }
  return created;
}

std::vector<std::uint64_t> ReadFriendList(std::string_view body) {
  const Json answer = ParseObject(body);
  const Json& list = Member(answer, "friendslist");
  if (!list.is_object()) Invalid();
  std::vector<std::uint64_t> friends;
  std::unordered_set<std::uint64_t> seen;
  for (const Json& entry : Array(list, "friends")) {
    if (!entry.is_object()) Invalid();
    const auto id = entry.find("steamid");
    // Unlike the other readers, an entry without a string id is skipped instead of failing the
    // answer.
    if (id == entry.end() || !id->is_string()) continue;
    const std::string& text = id->get_ref<const std::string&>();
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Id 0 and non-numbers are passed over. The set keeps each id at its first position, so [3, 5,
    // 3] gives [3, 5].
    if (error != std::errc() || end != text.data() + text.size() || value == 0) continue;
    if (seen.insert(value).second) friends.push_back(value);
  }
  return friends;
}

std::string ResolveVanityPath(const std::string& key, const std::string& name) {
  return "/ISteamUser/ResolveVanityURL/v1/?" + MakeQuery({{"key", key}, {"vanityurl", name}});
}

std::optional<std::uint64_t> ReadResolvedVanity(std::string_view body) {
  const Json answer = ParseObject(body);
  const Json& response = Member(answer, "response");
  if (!response.is_object()) Invalid();
  const Json& success = Member(response, "success");
  if (!success.is_number_integer()) Invalid();
  if (success.get<std::int64_t>() != 1) return std::nullopt;
  const Json& id = Member(response, "steamid");
  if (!id.is_string()) Invalid();
  const std::string& text = id.get_ref<const std::string&>();
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Once success is 1, a steamid that is not all digits fails the answer instead of being skipped.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) Invalid();
  return value;
}

}  // namespace online
