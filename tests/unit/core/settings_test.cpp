/*
 * Checks how core settings are loaded from and saved to a fake user registry key at
 * SettingsKeyPath. LoadSettings creates the key, lays each stored value of the right type over the
 * defaults, deletes SayStr and applies the no-IRC flag. SaveSettings writes in kOrder's fixed
 * order and protects the passwords. It leaves alone any value the run did not change that the
 * registry already held in the program's form at load. RememberModDir writes LastModDir at once,
 * as Unicode text, and ban lists round-trip as tab-separated strings.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/fakes/fake_user_store.h"

namespace core {
namespace {

using platform::RegType;
using testing_support::FakeUserStore;

// Every name SaveSettings writes, in write order; LastModDir is absent because only RememberModDir
// writes it.
const char* const kOrder[] = {
    "AutoSave",        "AutoVote",   "AutoConvert", "AVK",         "BrowsePB",  "BrowseLive", "LiveName",
    "LivePass",        "FKey",       "SayCmd",      "LogIDs",      "IRCHost",   "IRCPort",    "IRCChannel",
    "IRCNick",         "IRCAltNick", "IRCUserName", "IRCRealName", "IRCIdent",  "IRCenable",  "SocksType",
    "SocksHost",       "SocksPort",  "SocksAuth",   "SocksUser",   "SocksPass", "ZVAC",       "AskAC",
    "BannedListURL",   "OnlineSearchURL", "SteamApiKey", "BanLists", "SteamInChecks",
    "AutoCheck"};

// Joins four little-endian bytes into a signed 32-bit value; the top byte is widened to unsigned
// first, so shifting it by 24 cannot overflow a signed int.
std::int32_t DwordOf(const platform::RegValue& value) {
  EXPECT_EQ(value.type, RegType::Dword);
  return static_cast<std::int32_t>(value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                   std::uint32_t(value.data[3]) << 24);
}

std::string TextOf(const platform::RegValue& value) {
  EXPECT_EQ(value.type, RegType::String);
  return std::string(value.data.begin(), value.data.end());
}

TEST(SettingsTest, FirstStartCreatesTheKeyAndSavesEveryDefault) {
  FakeUserStore store;
  Settings settings;
  // false here means IRC is not forced off.
  LoadSettings(store, settings, false);
  ASSERT_EQ(store.registry.count(SettingsKeyPath), 1u) << "the key is created at load";
  // Loading creates the key but puts no value in it.
  EXPECT_TRUE(store.Key(SettingsKeyPath).empty());

  SaveSettings(store, settings);
  const auto& values = store.Key(SettingsKeyPath);
  // Exactly one value per kOrder name, and nothing more.
  ASSERT_EQ(values.size(), std::size(kOrder));
  for (const char* name : kOrder) EXPECT_EQ(values.count(name), 1u) << name;
  EXPECT_EQ(values.count("LastModDir"), 0u) << "only the chooser's Remember writes it";
  EXPECT_EQ(DwordOf(values.at("AutoSave")), 1);
  EXPECT_EQ(DwordOf(values.at("AutoVote")), 0);
  EXPECT_EQ(DwordOf(values.at("BrowsePB")), 1);
  EXPECT_EQ(DwordOf(values.at("FKey")), 12);
  EXPECT_EQ(TextOf(values.at("SayCmd")), "say");
  EXPECT_EQ(TextOf(values.at("IRCHost")), DefaultIrcHost);
  EXPECT_EQ(DwordOf(values.at("IRCPort")), 6667);
  EXPECT_EQ(TextOf(values.at("IRCChannel")), "#Brannowick");
  EXPECT_EQ(TextOf(values.at("IRCNick")), "");
  EXPECT_EQ(DwordOf(values.at("IRCIdent")), 1);
  EXPECT_EQ(DwordOf(values.at("SocksPort")), 1080);
  EXPECT_EQ(DwordOf(values.at("ZVAC")), 0);
  EXPECT_EQ(DwordOf(values.at("AskAC")), 1);
  EXPECT_EQ(TextOf(values.at("BannedListURL")), "");
  EXPECT_EQ(TextOf(values.at("OnlineSearchURL")), "");
}

// Every value written, in the fixed order: recorded through a key that notes each write.
TEST(SettingsTest, SavesInTableOrder) {
  // A key that only records the name of each write, whatever its type, so the test sees the full
  // write order; every read fails, so each setting looks absent.
  struct OrderKey : platform::RegistryKey {
    std::vector<std::string>* names;
    std::optional<platform::RegValue> Read(const std::string&) override { return std::nullopt; }
    // The comma expression records the name and then reports success.
    bool WriteDword(const std::string& n, std::int32_t) override { return names->push_back(n), true; }
    bool WriteString(const std::string& n, const std::string&) override { return names->push_back(n), true; }
    bool WriteBinary(const std::string& n, const std::vector<std::uint8_t>&) override {
      return names->push_back(n), true;
    }
    bool DeleteValue(const std::string&) override { return true; }
    std::optional<std::string> ReadUnicode(const std::string&) override { return std::nullopt; }
    bool WriteUnicode(const std::string& n, const std::string&) override { return names->push_back(n), true; }
    std::optional<std::vector<std::string>> ReadUnicodeList(const std::string&) override { return std::nullopt; }
    bool WriteUnicodeList(const std::string& n, const std::vector<std::string>&) override {
      return names->push_back(n), true;
    }
  };
  struct OrderStore : FakeUserStore {
    std::vector<std::string> names;
    // Every open hands out a new key that writes into the store's single names vector.
    std::unique_ptr<platform::RegistryKey> OpenUserKey(const std::string&) override {
      auto key = std::make_unique<OrderKey>();
      key->names = &names;
      return key;
    }
  } store;
  // Default settings saved without any load still write every name.
  SaveSettings(store, Settings{});
  EXPECT_EQ(store.names, std::vector<std::string>(std::begin(kOrder), std::end(kOrder)));
}

// One load scenario: stored values, the no-IRC flag, and checks on the loaded settings and on the
// key afterwards.
struct LoadCase {
  const char* label;
  FakeUserStore::Values stored;
  bool optNoIrc;
  std::function<void(const Settings&, const FakeUserStore::Values& after)> check;
};

// Makes gtest print a case by its label.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.label; }

class LoadSettingsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadSettingsTest, ReadsStoredValues) {
  FakeUserStore store;
  // Key returns a reference, so the stored values are in place before loading.
  store.Key(SettingsKeyPath) = GetParam().stored;
  Settings settings;
  LoadSettings(store, settings, GetParam().optNoIrc);
  GetParam().check(settings, store.Key(SettingsKeyPath));
}

const LoadCase kLoadCases[] = {
    {"StoredValuesReplaceDefaults",
     {{"AutoSave", FakeUserStore::Dword(0)},
      {"FKey", FakeUserStore::Dword(7)},
      {"SayCmd", FakeUserStore::Text("say_team")},
      {"IRCPort", FakeUserStore::Dword(-1)},
      {"IRCNick", FakeUserStore::Text("Gordon")}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) {
       EXPECT_FALSE(s.AutoSave);
       EXPECT_EQ(s.FKey, 7);
       EXPECT_EQ(s.SayCmd, "say_team");
       // A stored -1 is taken as it is, with no range check at load.
       EXPECT_EQ(s.IRCPort, -1);
       EXPECT_EQ(s.IRCNick, "Gordon");
       // BrowsePB was not stored, so it keeps its default.
       EXPECT_TRUE(s.BrowsePB) << "a missing value keeps its default";
     }},
    {"SayStrIsDeletedAndSayCmdStillRead",
     {{"SayStr", FakeUserStore::Text("old")}, {"SayCmd", FakeUserStore::Text("amx_say")}},
     false,
     [](const Settings& s, const FakeUserStore::Values& after) {
       // Loading deletes SayStr from the key.
       EXPECT_EQ(after.count("SayStr"), 0u);
       EXPECT_EQ(s.SayCmd, "amx_say");
     }},
    {"BooleanSevenReadsTrue",
     {{"AutoVote", FakeUserStore::Dword(7)}, {"ZVAC", FakeUserStore::Dword(-5)}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) {
       // Any non-zero DWORD reads as true: 7 and -5 alike.
       EXPECT_TRUE(s.AutoVote);
       EXPECT_TRUE(s.ZVAC);
     }},
    {"NoIrcForcesIrcOff",
     {{"IRCenable", FakeUserStore::Dword(1)}},
     true,
     [](const Settings& s, const FakeUserStore::Values&) { EXPECT_FALSE(s.IRCenable); }},
    {"IrcStaysOnWithoutNoIrc",
     {{"IRCenable", FakeUserStore::Dword(1)}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) { EXPECT_TRUE(s.IRCenable); }},
    {"FKeyOutOfRangeIsKeptForTheScriptWriter",
     {{"FKey", FakeUserStore::Dword(42)}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) { EXPECT_EQ(s.FKey, 42); }},
    {"WrongTypesKeepTheirDefaults",
     {{"AutoSave", FakeUserStore::Text("0")},
      {"FKey", FakeUserStore::Text("5")},
      {"SayCmd", FakeUserStore::Dword(3)},
      {"IRCPort", {platform::RegType::Binary, {1, 2}}},
      {"IRCChannel", {platform::RegType::Other, {'x'}}}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) {
       // A value of the wrong registry type is ignored, so each keeps its default: AutoSave true,
       // FKey 12, SayCmd say, IRCPort 6667, IRCChannel #Brannowick.
       EXPECT_TRUE(s.AutoSave);
       EXPECT_EQ(s.FKey, 12);
       EXPECT_EQ(s.SayCmd, "say");
       EXPECT_EQ(s.IRCPort, 6667);
       EXPECT_EQ(s.IRCChannel, "#Brannowick");
     }},
    {"PlainTextPasswordsOfEarlierVersionsAreRead",
     {{"LivePass", FakeUserStore::Text("hunter2")}, {"SocksPass", FakeUserStore::Text("s0cks")}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) {
       // Passwords stored as plain strings are still read.
       EXPECT_EQ(s.LivePass, "hunter2");
       EXPECT_EQ(s.SocksPass, "s0cks");
     }},
    {"UnreadableProtectedPasswordKeepsDefault",
     {{"LivePass", {platform::RegType::Binary, {1, 2, 3}}}},
     false,
     [](const Settings& s, const FakeUserStore::Values&) { EXPECT_EQ(s.LivePass, ""); }},
};

// The label becomes the test name, so it must contain only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Load, LoadSettingsTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SettingsTest, BooleanSevenIsSavedBackAsOne) {
  FakeUserStore store;
  store.Key(SettingsKeyPath)["LogIDs"] = FakeUserStore::Dword(7);
  Settings settings;
  LoadSettings(store, settings, false);
  SaveSettings(store, settings);
  // 7 loads as true and is saved back as 1.
  EXPECT_EQ(DwordOf(store.Key(SettingsKeyPath).at("LogIDs")), 1);
}

TEST(SettingsTest, NoIrcRunStoresIrcOff) {
  FakeUserStore store;
  store.Key(SettingsKeyPath)["IRCenable"] = FakeUserStore::Dword(1);
  Settings settings;
  LoadSettings(store, settings, true);
  SaveSettings(store, settings);
  // The no-IRC load forces IRCenable off, and the save stores 0 over the stored 1.
  EXPECT_EQ(DwordOf(store.Key(SettingsKeyPath).at("IRCenable")), 0);
}

TEST(SettingsTest, PasswordsAreStoredProtectedAndReadBack) {
  FakeUserStore store;
  Settings settings;
  settings.LiveName = "player@example.org";
  settings.LivePass = "hunter2";
  settings.SocksPass = "s0cks";
  settings.SteamApiKey = "0123456789ABCDEF0123456789abcdef";
  SaveSettings(store, settings);

  const auto& values = store.Key(SettingsKeyPath);
  // Each of the three protected values is Binary and contains none of the clear texts.
  for (const char* name : {"LivePass", "SocksPass", "SteamApiKey"}) {
    const auto& stored = values.at(name);
    EXPECT_EQ(stored.type, RegType::Binary) << name;
    std::string raw(stored.data.begin(), stored.data.end());
    EXPECT_EQ(raw.find("hunter2"), std::string::npos);
    EXPECT_EQ(raw.find("s0cks"), std::string::npos);
    EXPECT_EQ(raw.find("0123456789ABCDEF"), std::string::npos);
  }
  // LiveName is not protected and stays a plain string.
  EXPECT_EQ(TextOf(values.at("LiveName")), "player@example.org");

  Settings reloaded;
  LoadSettings(store, reloaded, false);
  EXPECT_EQ(reloaded.LivePass, "hunter2");
  EXPECT_EQ(reloaded.SocksPass, "s0cks");
  EXPECT_EQ(reloaded.SteamApiKey, "0123456789ABCDEF0123456789abcdef");
}

TEST(SettingsTest, PasswordIsNeverWrittenInClearWhenProtectionFails) {
  FakeUserStore store;
  store.Key(SettingsKeyPath)["LivePass"] = {RegType::Binary, {9, 9}};
  // With protection broken, none of the three protected values is written: LivePass keeps its old
  // bytes and the other two stay absent.
  store.protectionBroken = true;
  Settings settings;
  settings.LivePass = "hunter2";
  SaveSettings(store, settings);
  const auto& values = store.Key(SettingsKeyPath);
  EXPECT_EQ(values.at("LivePass").data, (std::vector<std::uint8_t>{9, 9})) << "the stored value stays as it was";
  EXPECT_EQ(values.count("SocksPass"), 0u);
  EXPECT_EQ(values.count("SteamApiKey"), 0u);
  // Every kOrder name except SocksPass and SteamApiKey; LivePass counts because it was already
  // there.
  EXPECT_EQ(values.size(), std::size(kOrder) - 2) << "every other value is still saved";
}

TEST(SettingsTest, OnlineServiceAddressesAreKeptAcrossRuns) {
  FakeUserStore store;
  Settings settings;
  settings.BannedListURL = "https://example.org/bans/banned.cfg";
  settings.OnlineSearchURL = "https://search.example.org";
  SaveSettings(store, settings);
  Settings loaded;
  LoadSettings(store, loaded, false);
  EXPECT_EQ(loaded.BannedListURL, "https://example.org/bans/banned.cfg");
  EXPECT_EQ(loaded.OnlineSearchURL, "https://search.example.org");
}

// The folder's path keeps letters outside any ANSI code page: it is read and written as Unicode text.
TEST(SettingsTest, LastModDirIsStoredAsUnicodeTextAndReadBack) {
  FakeUserStore store;
  testing_support::Journal journal;
  store.journal = &journal;
  Settings settings;
  // The path contains multi-byte UTF-8 characters.
  RememberModDir(store, settings, "D:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\steamapps\\common\\Half-Life\\cstrike");
  // The journal shows exactly one Unicode write of LastModDir.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "WriteUnicode LastModDir"), 1);
  Settings loaded;
  LoadSettings(store, loaded, false);
  EXPECT_EQ(loaded.LastModDir, settings.LastModDir);
}

TEST(SettingsTest, RememberedModDirIsStoredAtOnceAndReadWithoutCreatingTheKey) {
  FakeUserStore store;
  // Reading an absent LastModDir gives an empty string.
  EXPECT_EQ(StoredLastModDir(store), "");
  EXPECT_EQ(store.registry.count(SettingsKeyPath), 0u) << "reading creates no key";

  Settings settings;
  RememberModDir(store, settings, "C:\\Steam\\steamapps\\common\\Half-Life\\valve");
  EXPECT_EQ(settings.LastModDir, "C:\\Steam\\steamapps\\common\\Half-Life\\valve");
  EXPECT_EQ(TextOf(store.Key(SettingsKeyPath).at("LastModDir")), settings.LastModDir);
  // RememberModDir writes only LastModDir.
  EXPECT_EQ(store.Key(SettingsKeyPath).size(), 1u) << "nothing else is written before the close";
  EXPECT_EQ(StoredLastModDir(store), settings.LastModDir);
}

// The close writes what the run changed and what the registry lacked at start; a value the player changed
// or deleted in the registry while the program ran, and that the program left alone, keeps his change.
TEST(SettingsTest, CloseKeepsWhatThePlayerChangedInTheRegistryMeanwhile) {
  FakeUserStore store;
  Settings first;
  LoadSettings(store, first, false);
  RememberModDir(store, first, "C:\\Steam\\steamapps\\common\\Half-Life\\cstrike");
  // After this first close, every value exists in the program's form.
  SaveSettings(store, first);  // the first close: every value exists from now on

  Settings settings;
  LoadSettings(store, settings, false);
  auto& values = store.Key(SettingsKeyPath);
  // The player deletes these values while the program runs.
  values.erase("LastModDir");  // the player deletes these while the program runs
  values.erase("IRCHost");
  values.erase("LivePass");
  values["SayCmd"] = FakeUserStore::Text("say_team");  // and changes this one
  settings.AutoVote = true;                            // the run changes these
  settings.IRCChannel = "#other";
  SaveSettings(store, settings);

  // Values the player deleted or changed, and that the run left alone, stay as he left them;
  // values the run changed are written.
  EXPECT_EQ(values.count("LastModDir"), 0u);
  EXPECT_EQ(values.count("IRCHost"), 0u);
  EXPECT_EQ(values.count("LivePass"), 0u);
  EXPECT_EQ(TextOf(values.at("SayCmd")), "say_team");
  EXPECT_EQ(DwordOf(values.at("AutoVote")), 1);
  EXPECT_EQ(TextOf(values.at("IRCChannel")), "#other");

  Settings next;  // the next start takes his deletions as the defaults
  LoadSettings(store, next, false);
  EXPECT_EQ(next.LastModDir, "");
  EXPECT_EQ(next.IRCHost, DefaultIrcHost);
  EXPECT_EQ(next.SayCmd, "say_team");
}

// A value the registry held in another form than the program writes is written at close in its own form,
// as a missing one is: a password in clear becomes protected, a DWORD of another type becomes a DWORD.
TEST(SettingsTest, CloseRewritesValuesNotInTheProgramsForm) {
  FakeUserStore store;
  auto& values = store.Key(SettingsKeyPath);
  values["LivePass"] = FakeUserStore::Text("hunter2");
  // FKey stored as text has the wrong type, so load keeps 12 and save writes 12 as a DWORD in
  // place of the text.
  values["FKey"] = FakeUserStore::Text("9");
  Settings settings;
  LoadSettings(store, settings, false);
  SaveSettings(store, settings);
  EXPECT_EQ(values.at("LivePass").type, RegType::Binary);
  EXPECT_EQ(DwordOf(values.at("FKey")), 12);
}

TEST(SettingsTest, BanListStrings) {
  struct Case {
    const char* text;
    std::optional<BanListSetting> list;
  };
  // The form is a flag of 0 or 1, a tab, a name that may be empty or non-ASCII, a tab, then an
  // http or https address in either case with no spaces. Any other flag, scheme or field count, or
  // a space in the address, is refused.
  const Case cases[] = {
      {"1\tCommunity bans\thttps://example.org/banned.cfg", BanListSetting{true, "Community bans", "https://example.org/banned.cfg"}},
      {"0\t\tHTTP://example.org/x.json", BanListSetting{false, "", "HTTP://example.org/x.json"}},
      {"1\t\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\thttp://h/a", BanListSetting{true, "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B", "http://h/a"}},
      {"2\tx\thttps://h/a", std::nullopt},
      {"1\tx\tftp://h/a", std::nullopt},
      {"1\tx", std::nullopt},
      {"1\tx\ty\thttps://h/a", std::nullopt},
      {"1\tx\thttps://h/a b", std::nullopt},
      {"https://h/a", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBanListSetting(c.text), c.list) << c.text;
    if (c.list) {
      // Each accepted string formats back to exactly its input, so the case of the scheme is kept.
      EXPECT_EQ(FormatBanListSetting(*c.list), c.text);
    }
  }
}

// BanLists is read and written as a Unicode list of strings; what is not of the form (or names an address
// a second time) is skipped at load and left out of the next write.
TEST(SettingsTest, BanListsSurviveARunAndBadStringsAreDropped) {
  FakeUserStore store;
  store.Key(SettingsKeyPath)["BanLists"] =
      FakeUserStore::List({"1\tA\thttps://a.example/list.cfg", "garbage", "0\tB\thttp://b.example/b.json",
                           "1\tA again\thttps://a.example/list.cfg"});
  Settings settings;
  LoadSettings(store, settings, false);
  const std::vector<BanListSetting> expected = {{true, "A", "https://a.example/list.cfg"},
                                                {false, "B", "http://b.example/b.json"}};
  EXPECT_EQ(settings.BanLists, expected);
  SaveSettings(store, settings);
  EXPECT_EQ(FakeUserStore::ListOf(store.Key(SettingsKeyPath).at("BanLists")),
            (std::vector<std::string>{"1\tA\thttps://a.example/list.cfg", "0\tB\thttp://b.example/b.json"}));

  Settings again;  // a value in the program's form that the run left alone is not written back
  LoadSettings(store, again, false);
  // again was loaded unchanged, so the save does not write back the BanLists value erased here.
  store.Key(SettingsKeyPath).erase("BanLists");
  SaveSettings(store, again);
  EXPECT_EQ(store.Key(SettingsKeyPath).count("BanLists"), 0u);
  again.BanLists.push_back({true, "", "https://c.example/c.cfg"});
  SaveSettings(store, again);
  // Adding an entry makes the save write the whole list of three.
  EXPECT_EQ(FakeUserStore::ListOf(store.Key(SettingsKeyPath).at("BanLists")).size(), 3u);
}

TEST(SettingsTest, UnopenableKeyKeepsDefaultsAndWritesNothing) {
  FakeUserStore store;
  // registryBroken makes the key impossible to open.
  store.registryBroken = true;
  Settings settings;
  settings.IRCenable = true;
  LoadSettings(store, settings, true);
  EXPECT_FALSE(settings.IRCenable) << "the no-IRC option applies even without a key";
  EXPECT_EQ(settings.FKey, 12);
  SaveSettings(store, settings);
  // Nothing is written, so the fake registry stays empty.
  EXPECT_TRUE(store.registry.empty());
}

}  // namespace
}  // namespace core
