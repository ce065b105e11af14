#include "checks/player_id.h"

#include <array>

namespace checks {
namespace {

constexpr std::uint64_t kFirstSteamId64 = 76561197960265728ULL;  // the 64-bit id of account 0
constexpr std::uint64_t kMaxAccount = 0xFFFFFFFFULL;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (Lower(text[i]) != lower[i]) return false;
  return true;
}

// For letters and digits only: setting bit 5 lowers a capital and leaves a digit as it is. A list may
// hold a million ids, so the prefixes are compared without a call per character.
bool IsLetter(char c, char lower) { return (c | 0x20) == lower; }

bool StartsWithSteam(std::string_view text) {
  return text.size() > 6 && IsLetter(text[0], 's') && IsLetter(text[1], 't') && IsLetter(text[2], 'e') &&
         IsLetter(text[3], 'a') && IsLetter(text[4], 'm') && text[5] == '_';
}

bool StartsWithSteam3(std::string_view text) {
  return text.size() > 5 && text[0] == '[' && IsLetter(text[1], 'u') && text[2] == ':' && text[3] == '1' &&
         text[4] == ':';
}

// A whole decimal number without sign or leading zero, at most limit; false otherwise. At most 20 digits
// are looked at, so the value cannot wrap before the limit is checked.
bool ReadNumber(std::string_view digits, std::uint64_t limit, std::uint64_t& value) {
  if (digits.empty() || digits.size() > 19 || (digits.size() > 1 && digits[0] == '0')) return false;
  value = 0;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value <= limit;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// "STEAM_X:Y:Z" after its "steam_": the universe X (0 or 1, the engines print either for the same
// account), the account's low bit Y, and Z = W / 2.
bool ReadSteamText(std::string_view rest, std::uint32_t& account) {
  if (rest.size() < 5 || (rest[0] != '0' && rest[0] != '1') || rest[1] != ':' || (rest[2] != '0' && rest[2] != '1') ||
      rest[3] != ':')
    return false;
  std::uint64_t z = 0;
  if (!ReadNumber(rest.substr(4), kMaxAccount >> 1, z)) return false;
  account = static_cast<std::uint32_t>(z * 2 + static_cast<std::uint64_t>(rest[2] - '0'));
  return true;
}

// "[U:1:W]" after its "[u:1:".
bool ReadSteam3(std::string_view rest, std::uint32_t& account) {
  if (rest.empty() || rest.back() != ']') return false;
  std::uint64_t w = 0;
  if (!ReadNumber(rest.substr(0, rest.size() - 1), kMaxAccount, w)) return false;
  account = static_cast<std::uint32_t>(w);
  return true;
}

// The 17-digit 64-bit id of an individual account in the public universe.
bool ReadSteam64(std::string_view digits, std::uint32_t& account) {
  std::uint64_t id = 0;
  if (digits.size() != 17 || !ReadNumber(digits, kFirstSteamId64 + kMaxAccount, id) || id < kFirstSteamId64)
    return false;
  account = static_cast<std::uint32_t>(id - kFirstSteamId64);
  return true;
}

constexpr std::array<std::string_view, 8> kPlaceholders = {
    "steam_id_lan", "steam_id_pending", "valve_id_lan", "valve_id_pending",
    "valve_id_loopback", "hltv", "bot", "unknown"};

}  // namespace

bool IsPlaceholderId(std::string_view text) {
  for (std::string_view placeholder : kPlaceholders)
    if (EqualsNoCase(text, placeholder)) return true;
  return false;
}

PlayerId ClassifyId(std::string_view text) {
  PlayerId id;
  if (text.empty()) return id;
  const char first = text[0];
  if (IsDigit(first)) {
    if (ReadSteam64(text, id.account)) {
      id.kind = IdKind::Steam;
    } else if (AllDigits(text)) {
      id.kind = IdKind::Wonid;
    }
  } else if (first == '[') {
    if (StartsWithSteam3(text) && ReadSteam3(text.substr(5), id.account)) id.kind = IdKind::Steam;
  } else if (StartsWithSteam(text) && ReadSteamText(text.substr(6), id.account)) {
    id.kind = IdKind::Steam;
  } else if (IsPlaceholderId(text)) {
    id.kind = IdKind::Placeholder;
  }
  return id;
}

TypedId ClassifyTypedId(std::string_view word) {
  switch (ClassifyId(word).kind) {
    case IdKind::Steam:
      return TypedId::Steam;
    case IdKind::Placeholder:
      return TypedId::Placeholder;
    case IdKind::Wonid:
    case IdKind::Other:
      break;
  }
  return !word.empty() && word.size() <= 10 && AllDigits(word) ? TypedId::Wonid : TypedId::NoId;
}

std::uint64_t SteamId64(std::uint32_t account) { return kFirstSteamId64 + account; }

std::uint64_t SteamId64Of(std::string_view text) {
  const PlayerId id = ClassifyId(text);
  return id.kind == IdKind::Steam ? SteamId64(id.account) : 0;
}

std::optional<std::uint32_t> SteamAccountOf64(std::uint64_t id64) {
  if (id64 < kFirstSteamId64 || id64 - kFirstSteamId64 > kMaxAccount) return std::nullopt;
  return static_cast<std::uint32_t>(id64 - kFirstSteamId64);
}

std::string SteamIdText(std::uint32_t account) {
  return "STEAM_0:" + std::to_string(account % 2) + ":" + std::to_string(account / 2);
}

bool SameAccount(std::string_view statusId, std::string_view listId) {
  const PlayerId player = ClassifyId(statusId);
  if (player.kind == IdKind::Placeholder || statusId.empty()) return false;
  if (player.kind == IdKind::Steam) {
    const PlayerId entry = ClassifyId(listId);
    return entry.kind == IdKind::Steam && entry.account == player.account;
  }
  return statusId == listId;
}

}  // namespace checks
