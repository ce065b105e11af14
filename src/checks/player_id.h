// The ids that name a player: a numeric WONID of the old client, a Steam id of today's client in any of its
// spellings, or a placeholder that names nobody. A search compares the id of a status-table row with the id
// of a list entry; both go through here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace checks {

enum class IdKind {
  Wonid,        // decimal digits (not a 64-bit Steam id): compared exactly as text
  Steam,        // STEAM_0:Y:Z, STEAM_1:Y:Z, [U:1:W] or 76561197960265728 + W: compared by account W
  Placeholder,  // STEAM_ID_LAN, HLTV, BOT ...: names nobody
  Other,        // any other text: compared exactly as text
};

struct PlayerId {
  IdKind kind = IdKind::Other;
  std::uint32_t account = 0;  // Steam only: the account number W = 2 * Z + Y
};

// Reads an id as it stands (callers trim it). Letters of "STEAM_", "U" and the placeholders are read
// without case; numbers have no sign, no leading zero and must fit the account number.
PlayerId ClassifyId(std::string_view text);

bool IsPlaceholderId(std::string_view text);

// A word the player typed as an id (zvadd, the manual search): a Steam id in one of its four spellings, a
// WONID of 1 to 10 digits, a placeholder that names nobody, or no id at all (a name, "#12", a link).
enum class TypedId { Steam, Wonid, Placeholder, NoId };
TypedId ClassifyTypedId(std::string_view word);

// The 64-bit id of a Steam account (76561197960265728 + W), the form the Steam Web API names it by.
std::uint64_t SteamId64(std::uint32_t account);
// The 64-bit id of a Steam id in any spelling; 0 for a WONID, a placeholder or any other text.
std::uint64_t SteamId64Of(std::string_view text);

// The account of a 64-bit id; nothing for a number outside the accounts' range.
std::optional<std::uint32_t> SteamAccountOf64(std::uint64_t id64);
// An account in the "STEAM_0:Y:Z" spelling.
std::string SteamIdText(std::uint32_t account);

// True when the list entry's id names the player of the status-table id: the same Steam account in any
// spelling, or else the same text. A placeholder never matches, and neither does an empty id.
bool SameAccount(std::string_view statusId, std::string_view listId);

}  // namespace checks
