// The user's settings: one process-wide record, loaded from HKEY_CURRENT_USER\Software\Zandrovel once at
// start and saved once at normal close. In between every part of the program reads and changes it in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/user_store.h"

namespace core {

inline constexpr const char* SettingsKeyPath = "Software\\Zandrovel";
inline constexpr const char* DefaultIrcHost = "irc.quakenet.org";

// A ban list by address as the player set it: used or not, the title he gave (may be empty), the address.
using BanListSetting = platform::BanListEdit;

// The values as they were loaded, and which of them the registry held in the form the program writes.
struct SettingsAtLoad;

struct Settings {
  bool AutoSave = true;
  bool AutoVote = false;
  bool AutoConvert = false;
  bool AVK = false;
  bool BrowsePB = true;
  bool BrowseLive = false;
  std::string LiveName;
  std::string LivePass;
  std::int32_t FKey = 12;
  std::string SayCmd = "say";
  bool LogIDs = false;
  std::string IRCHost = DefaultIrcHost;
  std::int32_t IRCPort = 6667;
  std::string IRCChannel = "#Brannowick";
  std::string IRCNick;
  std::string IRCAltNick;
  std::string IRCUserName;
  std::string IRCRealName;
  bool IRCIdent = true;
  bool IRCenable = false;
  std::int32_t SocksType = 0;
  std::string SocksHost;
  std::int32_t SocksPort = 1080;
  bool SocksAuth = false;
  std::string SocksUser;
  std::string SocksPass;
  bool ZVAC = false;
  // Ask at start whether to turn AntiCheat on while it is off; off once the player ticked "Do not ask again".
  bool AskAC = true;
  // The online services' addresses the player set ("Online services ..."); empty: the built-in default.
  std::string BannedListURL;    // the banned list's whole URL
  std::string OnlineSearchURL;  // the online search's address, its request path appended
  // The mod directory last chosen among those found through Steam (without a trailing backslash); a start
  // outside any mod directory goes there while it still is one.
  std::string LastModDir;
  std::string SteamApiKey;  // the player's own Steam Web API key, a secret; empty: none
  // zvin and zvsay end with the players' Steam ban records (when a key is set).
  bool SteamInChecks = true;
  // The ban lists by address in the player's order, stored as BanLists (REG_MULTI_SZ, Unicode): one
  // string per list, "1" or "0" (used or not), a tab, the title, a tab, the address.
  std::vector<BanListSetting> BanLists;
  // "Check new players by themselves": new players are checked when the game's console log shows them join.
  bool AutoCheck = false;

  // Set by LoadSettings: what the close compares with. Without it (settings never loaded) every value is
  // written.
  std::shared_ptr<const SettingsAtLoad> atLoad;
};

// The one instance; tests reset it by assigning Settings{}.
Settings& S();

// Reads every stored value over the in-memory one (a missing value or one of another registry type keeps
// what is in memory), deletes the obsolete "SayStr", and turns IRC off when optNoIrc is set. True on the
// program's first start for this user: the key could be opened and held none of the values.
bool LoadSettings(platform::UserStore& store, Settings& settings, bool optNoIrc);

// Writes the values in their fixed order, each only where the run changed it or the registry did not
// hold it in the program's form at load (missing, of another type, a Boolean stored as 7, a password
// stored in clear): a value the program left alone is not written back, so that a change or deletion the
// player made in the registry while the program ran stays. LastModDir is never written here, only by
// RememberModDir. The two passwords and the Steam Web API key are stored protected for the current user;
// paths as Unicode text, so that every letter of a folder's name survives.
void SaveSettings(platform::UserStore& store, const Settings& settings);

// One BanLists string and back; nothing for a string not of that form (it is skipped, and left out of the
// next write).
std::optional<BanListSetting> ParseBanListSetting(const std::string& text);
std::string FormatBanListSetting(const BanListSetting& list);

// The stored LastModDir, read before the settings are loaded and without creating the key; empty when
// there is none.
std::string StoredLastModDir(platform::UserStore& store);

// Sets LastModDir and stores it at once, not only at close: the choice outlasts a run that ends otherwise.
void RememberModDir(platform::UserStore& store, Settings& settings, const std::string& folder);

}  // namespace core
