/*
 * Tests the Steam ban check from ids to report. SteamId64Of maps every printed spelling of an
 * account to one 64-bit id, or 0, and SteamAccountsOf gathers a table's distinct accounts.
 * HasSteamBan and SteamBanDetails decide and describe a ban, and SteamBanLines builds the report
 * from records reached through a lookup callback. The fixture tests then follow the command: the
 * first zvbans dispatch only asks for the status table, and CheckReport later reports from
 * C().SteamBans and C().FriendLists, filled here by Know, writing to out.cfg, the log pane and the
 * log file. The last fixture checks the Steam section appended to regular checks.
 */
#include "checks/steam_bans.h"

#include "checks/check_report.h"
#include "checks/list_search.h"
#include "checks/marks.h"
#include "checks/player_id.h"
#include "console/dispatcher.h"
#include "core/text.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

using online::SteamBanRecord;

// 76561197960265728 + 24691, where 24691 = 2·12345 + 1.
constexpr std::uint64_t kAccount24691 = 76561197960290419ULL;  // STEAM_0:1:12345

struct IdCase {
  const char* printed;
  std::uint64_t id64;  // 0: names no Steam account, never sent
};

void PrintTo(const IdCase& c, std::ostream* os) { *os << c.printed; }

class SteamIdCases : public ::testing::TestWithParam<IdCase> {};

TEST_P(SteamIdCases, EverySpellingGivesThe64BitId) { EXPECT_EQ(SteamId64Of(GetParam().printed), GetParam().id64); }

// The universe digit 0 or 1, a lowercase prefix, [U:1:N] with N the account, and the 64-bit
// decimal all give the same id. STEAM_0:1:2147483647 is account 2·2147483647 + 1 = 4294967295, the
// top. Short numbers, placeholder words, empty text and universe 2 give 0.
INSTANTIATE_TEST_SUITE_P(
    Table, SteamIdCases,
    ::testing::Values(IdCase{"STEAM_0:1:12345", kAccount24691}, IdCase{"STEAM_1:1:12345", kAccount24691},
                      IdCase{"steam_0:1:12345", kAccount24691}, IdCase{"[U:1:24691]", kAccount24691},
                      IdCase{"76561197960290419", kAccount24691}, IdCase{"STEAM_0:0:0", 76561197960265728ULL},
                      IdCase{"STEAM_0:1:2147483647", 76561197960265728ULL + 4294967295ULL}, IdCase{"123456", 0},
                      IdCase{"STEAM_ID_LAN", 0}, IdCase{"STEAM_ID_PENDING", 0}, IdCase{"BOT", 0}, IdCase{"HLTV", 0},
                      IdCase{"VALVE_ID_LAN", 0}, IdCase{"", 0}, IdCase{"STEAM_2:1:5", 0}));

// The table's accounts, each once in table order, whatever spelling the server printed.
TEST(SteamBansTest, AccountsAreAskedOnceInTableOrder) {
  // Bob and Bob2 are one account, so it is asked once, at Bob's place; [U:1:1] gives base + 1;
  // BOT, 123456 and STEAM_ID_LAN give 0 and are left out.
  const PlayerTable players = {{"Bob", "1", "STEAM_0:1:12345"},  {"Bot", "2", "BOT"},
                               {"Ann", "3", "[U:1:1]"},          {"Old", "4", "123456"},
                               {"Bob2", "5", "STEAM_1:1:12345"}, {"Lan", "6", "STEAM_ID_LAN"}};
  EXPECT_EQ(SteamAccountsOf(players), (std::vector<std::uint64_t>{kAccount24691, 76561197960265729ULL}));
}

// vacBanned follows the count, so a record with the flag but no count must be built by hand; days
// defaults to 100.
SteamBanRecord Record(std::uint64_t vac, std::uint64_t game, bool community, const char* economy,
                      std::uint64_t days = 100) {
  SteamBanRecord r;
  r.vacBanned = vac > 0;
  r.vacBans = vac;
  r.gameBans = game;
  r.communityBanned = community;
  r.economyBan = economy;
  r.daysSinceLastBan = days;
  return r;
}

struct DetailCase {
  const char* label;
  SteamBanRecord record;
  // Account age in whole days, or nullopt when no creation time is known.
  std::optional<std::uint64_t> age;
  bool banned;
  std::string details;
};

void PrintTo(const DetailCase& c, std::ostream* os) { *os << c.label; }

class DetailCases : public ::testing::TestWithParam<DetailCase> {};

TEST_P(DetailCases, DetailText) {
  const DetailCase& c = GetParam();
  EXPECT_EQ(HasSteamBan(c.record), c.banned);
  // Details are compared only for banned rows; unbanned rows carry an empty text.
  if (c.banned) {
    EXPECT_EQ(SteamBanDetails(c.record, c.age), c.details);
  }
}

// A VAC or game count, a community ban, or an economy state other than "none" and "probation" is a
// ban; probation is told only beside another ban. Parts come in the order VAC, game, community,
// trade, "last ban N days ago" (only with a VAC or game ban), then the age or "private profile".
// Counts take singular or plural, and an unknown economy state is shown in parentheses with its
// quote dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, DetailCases,
    ::testing::Values(
        DetailCase{"Clean", Record(0, 0, false, "none", 0), 3000, false, ""},
        DetailCase{"CleanWithOldDays", Record(0, 0, false, "none", 17), 3000, false, ""},
        DetailCase{"OneVac", Record(1, 0, false, "none"), 3000, true,
                   "1 VAC ban, last ban 100 days ago, account 3000 days old"},
        DetailCase{"TwoVac", Record(2, 0, false, "none", 5), 10, true,
                   "2 VAC bans, last ban 5 days ago, account 10 days old"},
        DetailCase{"OneGame", Record(0, 1, false, "none", 17), std::nullopt, true,
                   "1 game ban, last ban 17 days ago, private profile"},
        DetailCase{"ThreeGame", Record(0, 3, false, "none", 0), 0, true,
                   "3 game bans, last ban 0 days ago, account 0 days old"},
        DetailCase{"CommunityOnly", Record(0, 0, true, "none", 0), 42, true, "community ban, account 42 days old"},
        DetailCase{"TradeBanned", Record(0, 0, false, "banned", 0), std::nullopt, true, "trade ban, private profile"},
        DetailCase{"TradeProbationAloneListsNobody", Record(0, 0, false, "probation", 0), 1, false, ""},
        DetailCase{"TradeProbationBesideABan", Record(0, 0, true, "probation", 0), 1, true,
                   "community ban, trade probation, account 1 days old"},
        DetailCase{"OtherEconomyStateToldAsItIs", Record(0, 0, false, "locked\"x", 0), 1, true,
                   "trade ban (lockedx), account 1 days old"},
        DetailCase{"Everything", Record(2, 1, true, "probation", 100), 4000, true,
                   "2 VAC bans, 1 game ban, community ban, trade probation, last ban 100 days ago, account 4000 days "
                   "old"},
        DetailCase{"VacFlagWithoutCount",
                   [] {
                     // The flag set with a zero count is still told as one VAC ban.
                     SteamBanRecord r = Record(0, 0, false, "none", 9);
                     r.vacBanned = true;
                     return r;
                   }(),
                   std::nullopt, true, "1 VAC ban, last ban 9 days ago, private profile"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(SteamBansTest, AccountAgeInWholeDays) {
  // 3·86400 + 86399 seconds after creation is still 3 whole days; the remainder is dropped.
  EXPECT_EQ(AccountAgeDays(1000, 1000 + 86400 * 3 + 86399), 3u);
  EXPECT_EQ(AccountAgeDays(1000, 1000), 0u);
  EXPECT_EQ(AccountAgeDays(5000, 1000), 0u) << "a creation time still to come";
}

TEST(SteamBansTest, ReportLinesListOnlyBannedSteamPlayersAsTheServerPrintedThem) {
  // The header counts 4: Bob, Clean, the unnamed player and Unknown have 64-bit ids; LAN, BOT and
  // 123456 do not.
  const PlayerTable players = {{"Bob", "7", "STEAM_1:1:12345"},  {"Clean", "8", "STEAM_0:0:5"},
                               {"Lan", "9", "STEAM_ID_LAN"},     {"Bot", "10", "BOT"},
                               {"", "11", "[U:1:24691]"},        {"Old", "12", "123456"},
                               {"Unknown", "13", "STEAM_0:1:77"}};
  std::map<std::uint64_t, SteamBansEntry> known;
  known[kAccount24691] = {Record(1, 0, false, "none", 30), std::uint64_t{1000}, 0};
  known[SteamId64Of("STEAM_0:0:5")] = {Record(0, 0, false, "none", 0), std::uint64_t{1000}, 0};
  // Null stands for an account with no record; Unknown has none and gets no line.
  const auto record = [&known](std::uint64_t id) -> const SteamBansEntry* {
    const auto found = known.find(id);
    return found == known.end() ? nullptr : &found->second;
  };
  // Now is 20 days past creation at 1000, hence "account 20 days old". Bob and the unnamed player
  // share an account and both get a line; Clean's record holds no ban. The unnamed player's line
  // has neither number nor name, only the printed id.
  EXPECT_EQ(SteamBanLines(players, record, 1000 + 86400 * 20),
            (std::vector<std::string>{"Steam ban records of 4 players :",
                                      "#7 Bob (STEAM_1:1:12345) 1 VAC ban, last ban 30 days ago, account 20 days old",
                                      "([U:1:24691]) 1 VAC ban, last ban 30 days ago, account 20 days old",
                                      "2 players with Steam bans."}));
  // A table without Steam ids still yields the header and the count.
  EXPECT_EQ(SteamBanLines({{"Lan", "9", "STEAM_ID_LAN"}}, record, 0),
            (std::vector<std::string>{"Steam ban records of 0 players :", "0 players with Steam bans."}));
}

TEST(SteamBansTest, FailureLines) {
  // The key is passed so that it can be hidden wherever a server echoes it.
  const std::string key = "0123456789abcdef0123456789abcdef";
  EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 401 Unauthorized", 401), key),
            "ERROR: The Steam Web API refused the key ! (HTTP 401) Check it in Options, Steam Web API key ...");
  EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 403 Forbidden", 403), key),
            "ERROR: The Steam Web API refused the key ! (HTTP 403) Check it in Options, Steam Web API key ...");
  EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 429 Too Many Requests", 429), key),
            "ERROR: The Steam Web API asks to wait: too many requests !");
  // A Retry-After value trimmed of its spaces gives the seconds.
  EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 429 Too Many Requests", 429, {{"retry-after", " 30 "}}), key),
            "ERROR: The Steam Web API asks to wait: too many requests ! Try again in 30 seconds.");
  // A date form, a negative, an empty or an oversized value adds no seconds part.
  for (const char* date : {"Wed, 21 Oct 2026 07:28:00 GMT", "-5", "", "99999999999"}) {
    EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 429 Too Many Requests", 429, {{"retry-after", date}}), key),
              "ERROR: The Steam Web API asks to wait: too many requests !")
        << "no seconds: " << date;
  }
  // Any other status is quoted as its status line.
  EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 500 Internal Server Error", 500), key),
            "ERROR: Could not access Steam Web API ! (\"HTTP/1.1 500 Internal Server Error\")");
  EXPECT_EQ(SteamLookupFailure(online::HttpError("Invalid response."), key),
            "ERROR: Could not access Steam Web API ! (\"Invalid response.\")");
  // The key inside the status text is replaced by "...".
  EXPECT_EQ(SteamLookupFailure(online::HttpError("HTTP/1.1 500 bad key " + key, 500), key),
            "ERROR: Could not access Steam Web API ! (\"HTTP/1.1 500 bad key ...\")")
      << "a key that a server echoes is not repeated";
}

// The command's road without the network: the request trip, then the report from records known from the
// last ten minutes.
class SteamBansCommandTest : public testing_support::ProgramTest {
 protected:
  // Each test has a top window named Valve001 in the foreground, and the dump time, server name
  // and address that the log file header uses; a key is set so lookups are allowed.
  SteamBansCommandTest() {
    Use(pump, desktop, logPane);
    desktop.topWindows["Valve001"] = 0x77;
    desktop.foreground = 0x77;
    CheckState& d = C();
    d.DumpTime = "13.12.2026 20:15:00";
    d.ServerName = "Srv";
    d.ServerAddress = "1.2.3.4:27015";
    core::S().SteamApiKey = "0123456789abcdef0123456789abcdef";
  }
  // The written file ends with a line end, which is why expected outputs end with an empty
  // element.
  std::vector<std::string> Out() { return core::SplitTextLines(dir.Read("out.cfg")); }
  // A record known from the last ten minutes, and the account's friend list from the last hour.
  void Know(const std::string& id, SteamBanRecord record, std::optional<std::uint64_t> created,
            std::vector<std::uint64_t> friends = {}, bool privateList = false) {
    // Both maps are keyed by the 64-bit id and stamped with the pump's current tick, so the
    // entries count as fresh and need no request.
    C().SteamBans[SteamId64Of(id)] = {record, created, pump.tick};
    C().FriendLists[SteamId64Of(id)] = {privateList, std::move(friends), pump.tick};
  }
};

TEST_F(SteamBansCommandTest, FirstTripAsksForTheStatusTable) {
  // The first dispatch only asks the game for the status table: out.cfg ends with condump.
  EXPECT_EQ(console::Classify("zvbans", 0), console::CommandKind::CheckRequest);
  console::Dispatch("zvbans");
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] Checking Steam ban records ...\"",
                                             "developer 0; condump", ""}));
  // BansMode marks the pending check as a ban lookup, one status request is counted, and there is
  // no say prefix since zvbans is only shown.
  EXPECT_TRUE(C().BansMode);
  EXPECT_EQ(C().StatusAttempts, 1);
  EXPECT_EQ(C().SayPrefix, "");
}

TEST_F(SteamBansCommandTest, KnownRecordsAreReportedLoggedAndFiledWithoutARequest) {
  // Dispatching first sets BansMode; the records are then put in place as if fetched, so
  // CheckReport sends no request.
  console::Dispatch("zvbans");
  C().Players = {{"Bob", "7", "STEAM_0:1:12345"}, {"Ann", "9", "STEAM_0:0:1"}, {"Lan", "3", "STEAM_ID_LAN"}};
  Know("STEAM_0:1:12345", Record(0, 2, true, "none", 4), std::nullopt);
  Know("STEAM_0:0:1", Record(0, 0, false, "none", 0), std::nullopt);
  logPane.lines.clear();
  CheckReport();
  const std::vector<std::string> lines = {"Steam ban records of 2 players :",
                                          "#7 Bob (STEAM_0:1:12345) 2 game bans, community ban, last ban 4 days ago, "
                                          "private profile",
                                          "1 player with Steam bans."};
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] " + lines[0] + "\"",
                                             "echo \"[ZV] " + lines[1] + "\"", "echo \"[ZV] " + lines[2] + "\"",
                                             "developer 0", ""}));
  // The report lines come first, then the two log-file messages.
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{lines[0], lines[1], lines[2], "Creating/opening Zandrovel.txt.",
                                                     "Zandrovel.txt written successfully."}));
  // Title line, blank, 54 dashes, address and quoted name, blank, the report, blank, each line
  // ending in CRLF.
  EXPECT_EQ(dir.Read(CheckLogName), "Zandrovel.txt - Zandrovel log file\r\n\r\n" + std::string(54, '-') +
                                        "\r\n1.2.3.4:27015 \"Srv\"\r\n\r\n" + lines[0] + "\r\n" + lines[1] + "\r\n" +
                                        lines[2] + "\r\n\r\n");
  // The report uses up the table: players cleared and attempts reset for the next check.
  EXPECT_TRUE(C().Players.empty());
  EXPECT_EQ(C().StatusAttempts, 0);
}

TEST_F(SteamBansCommandTest, NoFileWhenTheLogFileIsOff) {
  core::S().AutoSave = false;
  console::Dispatch("zvbans");
  C().Players = {{"Ann", "9", "STEAM_0:0:1"}};
  Know("STEAM_0:0:1", Record(0, 0, false, "none", 0), std::nullopt);
  CheckReport();
  EXPECT_FALSE(dir.Has(CheckLogName));
  // With no banned player, the count line follows the header directly at index 3.
  EXPECT_EQ(Out()[3], "echo \"[ZV] 0 players with Steam bans.\"");
}

TEST_F(SteamBansCommandTest, WithoutAKeyOneLineSaysWhereToEnterIt) {
  core::S().SteamApiKey = "";
  console::Dispatch("zvbans");
  C().Players = {{"Bob", "7", "STEAM_0:1:12345"}};
  logPane.lines.clear();
  CheckReport();
  const std::string line = "No Steam Web API key set: please enter yours in Options, Online services ... !";
  // Without a key this one line replaces the whole report.
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] " + line + "\"", "developer 0", ""}));
  EXPECT_EQ(logPane.lines, std::vector<std::string>{line});
  EXPECT_FALSE(dir.Has(CheckLogName));
  // No record was fetched or cached.
  EXPECT_TRUE(C().SteamBans.empty());
}

TEST_F(SteamBansCommandTest, OtherChecksAreNotTakenForTheBanLookup) {
  console::Dispatch("zvbans");
  // Dispatching a different check afterwards clears BansMode.
  console::Dispatch("zvin");
  EXPECT_FALSE(C().BansMode);
}

// Friends in zvbans: a clean player whose public list names a cheater the player marked and an absent
// account the banned list names; a banned player whose list is private but who stands in the clean one's.
TEST_F(SteamBansCommandTest, FriendsOfListedPlayersFollowTheBanLines) {
  // BrowsePB lets the blacklist name friends; the marks make [U:1:3] a cheater and [U:1:5]
  // trusted.
  core::S().AutoSave = false;
  core::S().BrowsePB = true;
  dir.Write(BlacklistFileName, "banid 0 STEAM_0:0:500 // aimbot\r\n");
  MS().marks = {{"[U:1:3]", "cheater", "spins", "Cid", 0}, {"[U:1:5]", "trusted", "", "Trusty", 0}};
  console::Dispatch("zvbans");
  C().Players = {{"Ann", "4", "STEAM_0:0:1"}, {"Bob", "7", "STEAM_0:1:12345"}, {"Cid", "8", "STEAM_0:1:1"},
                 {"Trusty", "9", "STEAM_0:1:2"}};
  // Ann's list: 24691 is Bob, present and banned, so "Steam ban"; 3 is Cid, marked cheater, so
  // "your mark"; 1000 = 2·500 is STEAM_0:0:500 in the blacklist, absent, so shown by id; 5
  // (trusted) and 77 (listed nowhere) are not named.
  Know("STEAM_0:0:1", Record(0, 0, false, "none"), std::nullopt,
       {SteamId64(24691), SteamId64(3), SteamId64(1000), SteamId64(5), SteamId64(77)});
  // Bob's list is private and he stands in Ann's, but Ann is listed nowhere, so Bob gets no
  // friends line.
  Know("STEAM_0:1:12345", Record(1, 0, false, "none"), std::nullopt, {}, true);
  Know("STEAM_0:1:1", Record(0, 0, false, "none"), std::nullopt);
  // Trusty's list names account 1, which is listed nowhere.
  Know("STEAM_0:1:2", Record(1, 0, false, "none"), std::nullopt, {SteamId64(1)});
  logPane.lines.clear();
  CheckReport();
  const std::vector<std::string> lines = {
      "Steam ban records of 4 players :",
      "#7 Bob (STEAM_0:1:12345) 1 VAC ban, last ban 100 days ago, private profile",
      "#9 Trusty (STEAM_0:1:2) 1 VAC ban, last ban 100 days ago, private profile - trusted by you",
      "#4 Ann (STEAM_0:0:1) friends with Bob (Steam ban), Cid (your mark), STEAM_0:0:500 (blacklist_banned.cfg)",
      "2 players with Steam bans.",
      "1 player with listed friends."};
  EXPECT_EQ(logPane.lines, lines);
  const auto out = Out();
  // Four more lines: developer 1, a blank echo, developer 0 and the final empty element.
  ASSERT_EQ(out.size(), lines.size() + 4);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(out[i + 2], "echo \"[ZV] " + lines[i] + "\"");
  EXPECT_EQ(out[out.size() - 2], "developer 0") << "never a vote";
}

TEST_F(SteamBansCommandTest, TheBannedListNamesFriendsOnlyWhileItIsUsed) {
  core::S().AutoSave = false;
  // With BrowsePB off, the blacklist names no friends, and account 1000 is named only there.
  core::S().BrowsePB = false;
  dir.Write(BlacklistFileName, "banid 0 STEAM_0:0:500 // aimbot\r\n");
  console::Dispatch("zvbans");
  C().Players = {{"Ann", "4", "STEAM_0:0:1"}};
  Know("STEAM_0:0:1", Record(0, 0, false, "none"), std::nullopt, {SteamId64(1000)});
  CheckReport();
  // No friends line and no friends count line follow the ban count; developer 0 comes next.
  EXPECT_EQ(Out()[3], "echo \"[ZV] 0 players with Steam bans.\"");
  EXPECT_EQ(Out()[4], "developer 0");
}

// zvin and zvsay end with the Steam section when the tick is on and a key is set.
class SteamSectionTest : public SteamBansCommandTest {
 protected:
  // AutoVote is on; the blacklist holds 123456, which no present player prints (Old prints
  // 654321); Bob is marked trusted. Players and one status attempt are set, so CheckReport reports
  // a regular check without a dispatch.
  SteamSectionTest() {
    core::S().AutoSave = false;
    core::S().AutoVote = true;
    dir.Write(BlacklistFileName, "banid 0 123456 // aimbot\r\n");
    MS().marks = {{"[U:1:24691]", "trusted", "", "Bob", 0}};
    C().Players = {{"Bob", "7", "STEAM_0:1:12345"}, {"Ann", "9", "STEAM_0:0:1"}, {"Old", "3", "654321"}};
    C().StatusAttempts = 1;
    Know("STEAM_0:1:12345", Record(1, 0, false, "none"), std::nullopt);
    Know("STEAM_0:0:1", Record(0, 1, false, "probation", 3), std::nullopt);
  }
};

TEST_F(SteamSectionTest, ShownCheckEndsWithTheSteamSectionAndNeverVotesFromIt) {
  CheckReport();
  const auto out = Out();
  // After the marks and blacklist counts, the Steam section has no header: each banned player's
  // line, the trusted suffix on Bob, then the count. developer 0 closes it with no vote, although
  // AutoVote is on.
  EXPECT_EQ(std::vector<std::string>(out.begin() + 4, out.end()),
            (std::vector<std::string>{
                "echo", "echo \"[ZV] 0 players marked by you.\"", "echo",
                "echo \"[ZV] 0 players in blacklist_banned.cfg.\"", "echo",
                "echo \"[ZV] #7 Bob (STEAM_0:1:12345) 1 VAC ban, last ban 100 days ago, private profile - trusted by "
                "you\"",
                "echo \"[ZV] #9 Ann (STEAM_0:0:1) 1 game ban, trade probation, last ban 3 days ago, private profile\"",
                "echo \"[ZV] 2 players with Steam bans.\"", "developer 0", ""}));
  // The Steam count is the last line in the log pane too.
  EXPECT_EQ(logPane.lines.back(), "2 players with Steam bans.");
}

TEST_F(SteamSectionTest, SaidCheckLeavesOutTheTrustedLine) {
  std::vector<std::string> said;
  // Collects each line the check sends as chat.
  RecordSaidLines(said);
  C().SayPrefix = "say ";
  CheckReport();
  ASSERT_GE(said.size(), 2u);
  // Said lines carry the prefix, quote their text and end in CRLF.
  EXPECT_EQ(said[said.size() - 2],
            "say \"#9 Ann (STEAM_0:0:1) 1 game ban, trade probation, last ban 3 days ago, private profile\"\r\n");
  EXPECT_EQ(said.back(), "say \"2 players with Steam bans.\"\r\n");
  // The trusted player appears in no said line.
  for (const auto& line : said) EXPECT_EQ(line.find("Bob"), std::string::npos) << line;
}

TEST_F(SteamSectionTest, NoSectionWhenTheTickIsOffOrNoKeyIsSetOrInACustomCheck) {
  // Round 0 turns the tick off, round 1 empties the key, round 2 runs a custom check; each round
  // resets players, attempts, the custom file and out.cfg.
  for (int round = 0; round < 3; ++round) {
    core::S().SteamInChecks = round != 0;
    core::S().SteamApiKey = round == 1 ? "" : "0123456789abcdef0123456789abcdef";
    C().CustomMode = round == 2;
    dir.Write(CustomFileName, "");
    C().Players = {{"Bob", "7", "STEAM_0:1:12345"}};
    C().StatusAttempts = 1;
    dir.Write("out.cfg", "");
    CheckReport();
    EXPECT_EQ(dir.Read("out.cfg").find("Steam bans"), std::string::npos) << round;
    // The check still writes its own list section in every round.
    EXPECT_NE(dir.Read("out.cfg").find(round == 2 ? "custom.cfg" : "blacklist_banned.cfg"), std::string::npos)
        << round;
  }
}

}  // namespace
}  // namespace checks
