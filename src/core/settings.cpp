#include "core/settings.h"

#include <cstring>
#include <type_traits>
#include <variant>
#include <vector>

namespace core {
namespace {

using platform::RegistryKey;
using platform::RegType;
using platform::RegValue;

// One row of the stored layout: the value name and the member it fills. A secret is a text member that is
// stored protected for the current user; a path is a text member (UTF-8) stored as Unicode text.
struct Field {
  const char* name;
  std::variant<bool Settings::*, std::int32_t Settings::*, std::string Settings::*> member;
  bool secret = false;
  bool path = false;
};

// The values in their load and save order. "SayStr" is deleted between "FKey" and "SayCmd".
const std::vector<Field>& Layout() {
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
      {"BannedListURL", &Settings::BannedListURL},
      {"OnlineSearchURL", &Settings::OnlineSearchURL},
      {"LastModDir", &Settings::LastModDir, false, true},
      {"SteamApiKey", &Settings::SteamApiKey, true},
  };
  return fields;
}

std::optional<std::int32_t> AsDword(const RegValue& value) {
  if (value.type != RegType::Dword || value.data.size() != 4) return std::nullopt;
  std::uint32_t raw = value.data[0] | value.data[1] << 8 | value.data[2] << 16 | std::uint32_t(value.data[3]) << 24;
  return static_cast<std::int32_t>(raw);
}

std::string AsText(const RegValue& value) {
  std::string text(value.data.begin(), value.data.end());
  return text.substr(0, text.find('\0'));
}

template <typename T>
struct Is {
  template <typename M>
  static constexpr bool Member = std::is_same_v<M, T Settings::*>;
};

// True when the key holds the value (whatever its type).
bool ReadField(platform::UserStore& store, RegistryKey& key, const Field& field, Settings& settings) {
  auto value = key.Read(field.name);
  if (!value) return false;
  std::visit(
      [&](auto member) {
        using M = decltype(member);
        if constexpr (Is<bool>::Member<M>) {
          if (auto number = AsDword(*value)) settings.*member = *number != 0;
        } else if constexpr (Is<std::int32_t>::Member<M>) {
          if (auto number = AsDword(*value)) settings.*member = *number;
        } else if (field.path) {
          if (auto text = key.ReadUnicode(field.name)) settings.*member = *text;
        } else if (value->type == RegType::String) {
          // Earlier versions stored the passwords as plain text; such a value is still read.
          settings.*member = AsText(*value);
        } else if (field.secret && value->type == RegType::Binary) {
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
          key.WriteDword(field.name, settings.*member ? 1 : 0);
        } else if constexpr (Is<std::int32_t>::Member<M>) {
          key.WriteDword(field.name, settings.*member);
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

}  // namespace

Settings& S() {
  static Settings settings;
  return settings;
}

bool LoadSettings(platform::UserStore& store, Settings& settings, bool optNoIrc) {
  bool anyStored = false;
  auto key = store.OpenUserKey(SettingsKeyPath);
  if (key) {
    for (const Field& field : Layout()) {
      if (std::strcmp(field.name, "SayCmd") == 0) key->DeleteValue("SayStr");
      if (ReadField(store, *key, field, settings)) anyStored = true;
    }
  }
  if (optNoIrc) settings.IRCenable = false;
  return key && !anyStored;
}

void SaveSettings(platform::UserStore& store, const Settings& settings) {
  auto key = store.OpenUserKey(SettingsKeyPath);
  if (!key) return;
  for (const Field& field : Layout()) WriteField(store, *key, field, settings);
}

std::string StoredLastModDir(platform::UserStore& store) {
  return store.ReadRegistryText(platform::RegRoot::CurrentUser, SettingsKeyPath, "LastModDir").value_or("");
}

void RememberModDir(platform::UserStore& store, Settings& settings, const std::string& folder) {
  settings.LastModDir = folder;
  if (auto key = store.OpenUserKey(SettingsKeyPath)) key->WriteUnicode("LastModDir", folder);
}

}  // namespace core
