/*
 * Loads and saves the program's settings under one registry key of the current user, driven by a
 * single table that pairs each value name with a Settings member. The stored form follows from the
 * member's type: DWORDs for flags and numbers, Unicode lists for ban lists, Unicode text for
 * paths, strings for other text and protected binary data for secrets. LoadSettings keeps a
 * snapshot of what it read and of whether each value was already in written form. SaveSettings
 * uses that snapshot to leave unchanged values alone; without a load, every value except
 * LastModDir is written.
 */
#include "core/settings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/text.h"

namespace core {
namespace {

using platform::RegistryKey;
using platform::RegType;
using platform::RegValue;

// One row of the stored layout: the value name and the member it fills. A secret is a text member that is
// stored protected for the current user; a path is a text member (UTF-8) stored as Unicode text.
struct Field {
  // The registry value name, read and written exactly as given.
  const char* name;
  std::variant<bool Settings::*, std::int32_t Settings::*, std::string Settings::*,
               std::vector<BanListSetting> Settings::*>
      member;
  bool secret = false;
  bool path = false;
};

// The values in their load and save order. "SayStr" is deleted between "FKey" and "SayCmd".
const std::vector<Field>& Layout() {
  // The order matters: SettingsAtLoad::inWrittenForm is indexed by position in this list, and
  // SaveSettings reads each entry by the same index.
  static const std::vector<Field> fields = {
      {"AutoSave", &Settings::AutoSave},
      {"AutoVote", &Settings::AutoVote},
      {"AutoConvert", &Settings::AutoConvert},
      {"AVK", &Settings::AVK},
      {"BrowsePB", &Settings::BrowsePB},
      {"BrowseLive", &Settings::BrowseLive},
      {"LiveName", &Settings::LiveName},
      {"LivePass", &Settings::LivePass, true},
      {"FKey", &Settings::FKey},
      {"SayCmd", &Settings::SayCmd},
      {"LogIDs", &Settings::LogIDs},
      {"IRCHost", &Settings::IRCHost},
      {"IRCPort", &Settings::IRCPort},
      {"IRCChannel", &Settings::IRCChannel},
      {"IRCNick", &Settings::IRCNick},
      {"IRCAltNick", &Settings::IRCAltNick},
      {"IRCUserName", &Settings::IRCUserName},
      {"IRCRealName", &Settings::IRCRealName},
      {"IRCIdent", &Settings::IRCIdent},
      {"IRCenable", &Settings::IRCenable},
      {"SocksType", &Settings::SocksType},
      {"SocksHost", &Settings::SocksHost},
      {"SocksPort", &Settings::SocksPort},
      {"SocksAuth", &Settings::SocksAuth},
      {"SocksUser", &Settings::SocksUser},
      {"SocksPass", &Settings::SocksPass, true},
      {"ZVAC", &Settings::ZVAC},
      {"AskAC", &Settings::AskAC},
      {"BannedListURL", &Settings::BannedListURL},
      {"OnlineSearchURL", &Settings::OnlineSearchURL},
      {"LastModDir", &Settings::LastModDir, false, true},
      {"SteamApiKey", &Settings::SteamApiKey, true},
      {"BanLists", &Settings::BanLists},
      {"SteamInChecks", &Settings::SteamInChecks},
      {"AutoCheck", &Settings::AutoCheck},
  };
  return fields;
}

std::optional<std::int32_t> AsDword(const RegValue& value) {
  if (value.type != RegType::Dword || value.data.size() != 4) return std::nullopt;
  // Little-endian, so bytes 01 00 00 00 give 1. The last byte is widened to 32-bit unsigned before
  // its shift by 24. A value that is not a 4-byte DWORD gives nullopt, which leaves the setting as
  // it was.
  std::uint32_t raw = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | std::uint32_t(value.data[3]) << 24;
  return static_cast<std::int32_t>(raw);
}

std::string AsText(const RegValue& value) {
  std::string text(value.data.begin(), value.data.end());
  // Registry strings may carry a terminating zero. Everything from the first zero on is dropped;
  // without a zero the whole data is kept.
  return text.substr(0, text.find('\0'));
}

// The lists a BanLists value names: strings not of the form are skipped, and so is a second list of an
// address already read. False in allWell when anything was skipped.
std::vector<BanListSetting> ParseBanLists(const std::vector<std::string>& strings, bool& allWell) {
  std::vector<BanListSetting> lists;
  allWell = true;
  for (const std::string& text : strings) {
    auto list = ParseBanListSetting(text);
    // Duplicates are judged by the exact address text, and the first list with an address is the
    // one kept.
    const bool twice = list && std::any_of(lists.begin(), lists.end(), [&](const BanListSetting& known) {
                         return known.address == list->address;
                       });
    if (!list || twice) {
      allWell = false;
      continue;
    }
    lists.push_back(std::move(*list));
  }
  return lists;
}

template <typename T>
struct Is {
  // True when M is a pointer to a T member of Settings. Used with if constexpr, so each branch is
  // compiled only for the member type it assigns.
  template <typename M>
  static constexpr bool Member = std::is_same_v<M, T Settings::*>;
};

// True when the key holds the value (whatever its type).
bool ReadField(platform::UserStore& store, RegistryKey& key, const Field& field, Settings& settings) {
  // The value is read once in raw form to learn its type; ban lists and paths are read again
  // through their Unicode readers.
  auto value = key.Read(field.name);
  if (!value) return false;
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (Is<bool>::Member<M>) {
          // Any non-zero DWORD counts as true. A value of the wrong type leaves the member
          // unchanged, yet the field still counts as stored.
          if (auto number = AsDword(*value)) settings.*member = *number != 0;
        } else if constexpr (Is<std::int32_t>::Member<M>) {
          if (auto number = AsDword(*value)) settings.*member = *number;
        } else if constexpr (Is<std::vector<BanListSetting>>::Member<M>) {
          bool allWell = true;
          // allWell is not used here; InWrittenForm decides again whether the stored list had
          // skipped strings.
          if (auto strings = key.ReadUnicodeList(field.name)) settings.*member = ParseBanLists(*strings, allWell);
        } else if (field.path) {
          if (auto text = key.ReadUnicode(field.name)) settings.*member = *text;
        } else if (value->type == RegType::String) {
          // Earlier versions stored the passwords as plain text; such a value is still read.
          settings.*member = AsText(*value);
        } else if (field.secret && value->type == RegType::Binary) {
          // A secret that cannot be unprotected leaves the member as it was.
          if (auto secret = store.UnprotectSecret(value->data)) settings.*member = *secret;
        }
      },
      field.member);
  return true;
}

void WriteField(platform::UserStore& store, RegistryKey& key, const Field& field, const Settings& settings) {
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (Is<bool>::Member<M>) {
          // Flags are always written as 0 or 1, the only values InWrittenForm accepts for them.
          key.WriteDword(field.name, settings.*member ? 1 : 0);
        } else if constexpr (Is<std::int32_t>::Member<M>) {
          key.WriteDword(field.name, settings.*member);
        } else if constexpr (Is<std::vector<BanListSetting>>::Member<M>) {
          std::vector<std::string> strings;
          for (const BanListSetting& list : settings.*member) strings.push_back(FormatBanListSetting(list));
          key.WriteUnicodeList(field.name, strings);
        } else if (field.path) {
          key.WriteUnicode(field.name, settings.*member);
        } else if (!field.secret) {
          key.WriteString(field.name, settings.*member);
        } else if (auto blob = store.ProtectSecret(settings.*member)) {
          key.WriteBinary(field.name, *blob);
        }
        // A secret that cannot be protected is not written at all: the stored value stays as it was
        // rather than falling back to clear text.
      },
      field.member);
}

// Whether the registry value is in the form WriteField would give the loaded setting, so that leaving it
// alone keeps the same setting for the next start.
bool InWrittenForm(platform::UserStore& store, RegistryKey& key, const RegValue& value, const Field& field) {
  // Example: a flag stored as DWORD 5 loads as true but is not in written form, so the next save
  // rewrites it as 1 even though it is unchanged.
  return std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (Is<bool>::Member<M>) {
          const auto number = AsDword(value);
          return number && (*number == 0 || *number == 1);
        } else if constexpr (Is<std::int32_t>::Member<M>) {
          return AsDword(value).has_value();
        } else if constexpr (Is<std::vector<BanListSetting>>::Member<M>) {
          // Starts false, so a list that cannot be read counts as not in written form.
          bool allWell = false;
          if (auto strings = key.ReadUnicodeList(field.name)) ParseBanLists(*strings, allWell);
          return allWell;
        } else {
          // A secret still stored as a plain string is not in written form, so the next save
          // replaces it with protected data.
          if (field.secret) return value.type == RegType::Binary && store.UnprotectSecret(value.data).has_value();
          return value.type == RegType::String;
        }
      },
      field.member);
}

bool SameValue(const Field& field, const Settings& a, const Settings& b) {
  // Each member type is compared with ==; the ban-list vector is compared element by element.
  return std::visit([&](auto member) { return a.*member == b.*member; }, field.member);
}

}  // namespace

// The settings as loaded, with one flag per Layout() entry telling whether its stored value
// already had the form a save would write.
struct SettingsAtLoad {
  Settings values;
  std::vector<bool> inWrittenForm;  // by Layout() position
};

Settings& S() {
  static Settings settings;
  return settings;
}

bool LoadSettings(platform::UserStore& store, Settings& settings, bool optNoIrc) {
  bool anyStored = false;
  // Held by a shared pointer, so copies of Settings share one snapshot.
  auto atLoad = std::make_shared<SettingsAtLoad>();
  auto key = store.OpenUserKey(SettingsKeyPath);
  for (const Field& field : Layout()) {
    bool written = false;
    if (key) {
      // The SayStr value is deleted when the loop reaches SayCmd, just before SayCmd is read.
      if (std::strcmp(field.name, "SayCmd") == 0) key->DeleteValue("SayStr");
      if (ReadField(store, *key, field, settings)) {
        anyStored = true;
        if (auto value = key->Read(field.name)) written = InWrittenForm(store, *key, *value, field);
      }
    }
    // A flag is pushed for every field, even without a key, so SaveSettings can index by position.
    atLoad->inWrittenForm.push_back(written);
  }
  atLoad->values = settings;
  // The snapshot drops its own atLoad pointer, so a snapshot never holds an earlier one.
  atLoad->values.atLoad.reset();
  settings.atLoad = std::move(atLoad);
  if (optNoIrc) settings.IRCenable = false;
  // True only when the key opened but held none of the table's values.
  return key && !anyStored;
}

void SaveSettings(platform::UserStore& store, const Settings& settings) {
  auto key = store.OpenUserKey(SettingsKeyPath);
  if (!key) return;
  const std::vector<Field>& fields = Layout();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& field = fields[i];
    if (std::strcmp(field.name, "LastModDir") == 0) continue;  // the chooser's Remember stores it
    const SettingsAtLoad* loaded = settings.atLoad.get();
    // Example: AutoSave stored as DWORD 1 and still true is skipped. If it was changed to false,
    // or was stored as DWORD 7, it is written.
    if (loaded && loaded->inWrittenForm[i] && SameValue(field, loaded->values, settings)) continue;
    WriteField(store, *key, field, settings);
  }
}

std::optional<BanListSetting> ParseBanListSetting(const std::string& text) {
  const auto first = text.find('\t');
  if (first == std::string::npos) return std::nullopt;
  const auto second = text.find('\t', first + 1);
  if (second == std::string::npos || text.find('\t', second + 1) != std::string::npos) return std::nullopt;
  const std::string used = text.substr(0, first);
  BanListSetting list;
  list.title = text.substr(first + 1, second - first - 1);
  list.address = text.substr(second + 1);
  const std::string scheme = LowerCase(list.address.substr(0, 8));
  if ((used != "1" && used != "0") || (!scheme.starts_with("https://") && !scheme.starts_with("http://")) ||
      list.address.find_first_of(" \r\n") != std::string::npos)
    return std::nullopt;
  list.used = used == "1";
  return list;
}

std::string FormatBanListSetting(const BanListSetting& list) {
  // The inverse of ParseBanListSetting for any list that passed it, since a parsed title holds no
  // tab.
  return std::string(list.used ? "1" : "0") + "\t" + list.title + "\t" + list.address;
}

std::string StoredLastModDir(platform::UserStore& store) {
  // Read straight from the registry, independent of any loaded Settings; empty when the value is
  // absent.
  return store.ReadRegistryText(platform::RegRoot::CurrentUser, SettingsKeyPath, "LastModDir").value_or("");
}

void RememberModDir(platform::UserStore& store, Settings& settings, const std::string& folder) {
  settings.LastModDir = folder;
  // Written at once, unlike the other settings, and only this value. The value in memory changes
  // even when the key cannot be opened.
  if (auto key = store.OpenUserKey(SettingsKeyPath)) key->WriteUnicode("LastModDir", folder);
}

}  // namespace core
