/*
 * Tests the search of blacklist_banned.cfg and custom.cfg against the player table, and the entry
 * counts logged for both lists. Table-driven suites write a list, run SearchBlacklistFile or
 * SearchCustomFile, and compare three results. These are the report, which each search opens with
 * an empty line; the log pane, which gets the same lines without that empty line; and, for the
 * banned list, the vote target. Further tests cover load errors, debug progress lines, agreement
 * of each reported flag with SameAccount, and message handling while long lists are read. They
 * also cover a close that stops a search, and counting, which ends the program when a list cannot
 * be opened.
 */
#include "checks/list_search.h"

#include <filesystem>

#include "checks/player_id.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// Builds a table entry whose reported flag starts false, so only a search can set it.
PlayerEntry P(const std::string& name, const std::string& userid, const std::string& uniqueid) {
  return {name, userid, uniqueid, false};
}

const PlayerEntry kBob = P("Bob", "7", "123456");

struct SearchCase {
  // Also serves as the generated test name.
  const char* label;
  // Raw file text, written unchanged, so line ends and NUL bytes reach the search as given.
  std::string list;
  PlayerTable players;
  std::vector<std::string> lines;  // after the empty line the search starts with
  std::string voteTarget = {};     // banned list only
};

class SearchTest : public testing_support::ProgramTest {
 protected:
  SearchTest() { Use(process, pump, logPane); }
};

// Only the pump and log pane are in use here; the process fake is not needed for a plain search.
class BlacklistCases : public testing_support::ProgramTest, public ::testing::WithParamInterface<SearchCase> {
 protected:
  BlacklistCases() { Use(pump, logPane); }
};

TEST_P(BlacklistCases, ReportLinesLogAndVoteTarget) {
  const SearchCase& c = GetParam();
  dir.Write(BlacklistFileName, c.list);
  PlayerTable players = c.players;
  // The report starts with a header line to show the search appends to it rather than replacing
  // it.
  std::vector<std::string> report = {"header"};
  // Starts as "stale" so that a case without any hit proves the search clears the vote target to
  // an empty string.
  std::string vote = "stale";
  SearchBlacklistFile(players, report, vote);

  std::vector<std::string> expected = {"header", ""};
  expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  EXPECT_EQ(report, expected);
  // The log gets exactly the report lines after the header and the empty line the search opens
  // with.
  EXPECT_EQ(logPane.lines, std::vector<std::string>(expected.begin() + 2, expected.end()));
  EXPECT_EQ(vote, c.voteTarget);
}

// One 1 MiB line without banid, to show that a line that long neither stops nor corrupts the read
// of the next one.
const std::string kMegabyte(1 << 20, 'x');

// The cases pin down these rules. A banid line gives a duration, an id and an optional // comment,
// trimmed but with inner spaces kept. The keyword must be lowercase banid. Listing follows file
// order, and a repeated id is listed once with its first comment. Every player with the id is
// reported, and the vote goes to the first hit that has a userid. Empty, leading-zero and
// placeholder ids never match. As a worked example, 76561197960266728 minus the first 64-bit id is
// account 1000, that is 2*500+0, or STEAM_0:0:500 (Eve).
INSTANTIATE_TEST_SUITE_P(
    Search, BlacklistCases,
    ::testing::Values(
        SearchCase{"Example",
                   "banid 0.000 123456 // aimbot\r\n",
                   {kBob},
                   {"#7 Bob (123456) aimbot", "1 player in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"SameWonidTwiceListsOnce",
                   "banid 0 123456 // first\r\nbanid 0 123456 // second\r\n",
                   {kBob},
                   {"#7 Bob (123456) first", "1 player in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"TwoPlayersOneWonid",
                   "banid 0 123456 // x\r\n",
                   {kBob, P("Ann", "9", "123456")},
                   {"#7 Bob (123456) x", "#9 Ann (123456) x", "2 players in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"NoDurationNoComment",
                   "banid 123456\r\n",
                   {kBob},
                   {"#7 Bob (123456)", "1 player in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"NoDurationWithCommentIsSkipped",
                   "banid 123456 // aimbot\r\n",
                   {kBob},
                   {"0 players in blacklist_banned.cfg."},
                   ""},
        SearchCase{
            "LeadingZeroDoesNotMatch", "banid 0 0123456 // x\r\n", {kBob}, {"0 players in blacklist_banned.cfg."}, ""},
        SearchCase{"FirstHitIsTheFirstInTheFile",
                   "banid 0 222 // b\r\nbanid 0 111 // a\r\n",
                   {P("A", "1", "111"), P("B", "2", "222")},
                   {"#2 B (222) b", "#1 A (111) a", "2 players in blacklist_banned.cfg."},
                   "2"},
        SearchCase{"EmptyUseridLeavesTheVoteToTheNextHit",
                   "banid 0 111 // a\r\nbanid 0 222\r\n",
                   {P("", "", "111"), P("B", "2", "222")},
                   {"(111) a", "#2 B (222)", "2 players in blacklist_banned.cfg."},
                   "2"},
        SearchCase{"OtherLinesAreIgnored",
                   "// banned list\r\nBANID 0 123456 // caps\r\nbanidx 0 123456\r\nkick 123456\r\n"
                   "\t  banid 0.000   123456   //   aim  bot  \r\n",
                   {kBob},
                   {"#7 Bob (123456) aim  bot", "1 player in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"QuotesAndSemicolonsStayInTheReport",
                   "banid 0 123456 // \"; quit; echo \"\r\n",
                   {kBob},
                   {"#7 Bob (123456) \"; quit; echo \"", "1 player in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"MegabyteLineNulBytesNoFinalLineEnd",
                   kMegabyte + "\r\n" + std::string("banid 0 123456 // a\0b", 21),
                   {kBob},
                   {"#7 Bob (123456) " + std::string("a\0b", 3), "1 player in blacklist_banned.cfg."},
                   "7"},
        SearchCase{"EmptyWonidNeverMatches",
                   "banid 0  // x\r\nbanid 0\r\n",
                   {P("Nobody", "3", "")},
                   {"0 players in blacklist_banned.cfg."},
                   ""},
        // Today's client: each entry names one account in another spelling; the report keeps the table's.
        SearchCase{"SteamIdsInEveryForm",
                   "banid 0.0 76561197960266728 // 64-bit\r\n"
                   "banid 0.0 STEAM_0:0:12346 // W off by one\r\n"
                   "banid 0.0 [u:1:200]\r\n"
                   "banid 0.0 steam_1:1:12345 // universe 1\r\n"
                   "banid 0.0 123456 // a WONID\r\n",
                   {P("Bob", "2", "STEAM_0:1:12345"), P("Ann", "3", "STEAM_0:0:100"), P("Eve", "4", "STEAM_0:0:500"),
                    P("Old", "5", "123456"), P("Max", "6", "STEAM_0:1:12346")},
                   {"#4 Eve (STEAM_0:0:500) 64-bit", "#3 Ann (STEAM_0:0:100)", "#2 Bob (STEAM_0:1:12345) universe 1",
                    "#5 Old (123456) a WONID", "4 players in blacklist_banned.cfg."},
                   "4"},
        SearchCase{"PlaceholdersNameNobody",
                   "banid 0.0 STEAM_ID_LAN // lan\r\nbanid 0.0 BOT\r\nbanid 0.0 hltv // proxy\r\n"
                   "banid 0.0 STEAM_ID_PENDING\r\nbanid 0.0 [U:1:2]\r\n",
                   {P("Lan", "2", "STEAM_ID_LAN"), P("Bot", "3", "BOT"), P("Proxy", "4", "HLTV"),
                    P("New", "5", "STEAM_ID_PENDING"), P("Two", "6", "STEAM_0:0:1")},
                   {"#6 Two (STEAM_0:0:1)", "1 player in blacklist_banned.cfg."},
                   "6"}),
    [](const auto& info) { return std::string(info.param.label); });

// Same fixture as the banned-list cases; the custom search has no vote target, so that field stays
// unused here.
class CustomCases : public testing_support::ProgramTest, public ::testing::WithParamInterface<SearchCase> {
 protected:
  CustomCases() { Use(pump, logPane); }
};

TEST_P(CustomCases, ReportLinesAndLog) {
  const SearchCase& c = GetParam();
  dir.Write(CustomFileName, c.list);
  PlayerTable players = c.players;
  // Starts empty, so the expected report is the opening empty line followed by the case's lines.
  std::vector<std::string> report;
  SearchCustomFile(players, report);

  std::vector<std::string> expected = {""};
  expected.insert(expected.end(), c.lines.begin(), c.lines.end());
  EXPECT_EQ(report, expected);
  EXPECT_EQ(logPane.lines, std::vector<std::string>(expected.begin() + 1, expected.end()));
}

// A fresh custom.cfg holds only comment lines, so searching it finds nobody.
const std::string kFreshCustom =
    "// custom.cfg\r\n// Please add players in this format:\r\n// WONID Comment\r\n"
    "// Comment may be any phrase with blanks etc. except //\r\n";

// A custom entry is an id, then text up to any //, and an id with no text after it names nobody. A
// repeated id gives every player with that account the first entry's text, and STEAM_ID_LAN and
// BOT never match. As a worked example, [U:1:24691] is account 24691 = 2*12345+1, which matches
// STEAM_1:1:12345. The 64-bit id ending in 729 is account 1 (One) but has only a comment, so One
// is not listed.
INSTANTIATE_TEST_SUITE_P(
    Search, CustomCases,
    ::testing::Values(SearchCase{"Entry",
                                 kFreshCustom + "\r\n123456 Bob uses an aimbot",
                                 {kBob},
                                 {"#7 Bob (123456) Bob uses an aimbot", "1 player in custom.cfg."}},
                      SearchCase{"CommentCutAtSlashes",
                                 "  123456   wallhack // seen 2003\r\n",
                                 {kBob},
                                 {"#7 Bob (123456) wallhack", "1 player in custom.cfg."}},
                      SearchCase{"WonidAloneNamesNobody",
                                 "123456\r\n123456 // only a comment\r\n123456 \r\n",
                                 {kBob},
                                 {"0 players in custom.cfg."}},
                      SearchCase{"LeadingZeroDoesNotMatch", "0123456 x\r\n", {kBob}, {"0 players in custom.cfg."}},
                      SearchCase{"SameWonidTwiceListsOnce",
                                 "123456 a\r\n123456 b\r\n",
                                 {kBob, P("", "", "123456")},
                                 {"#7 Bob (123456) a", "(123456) a", "2 players in custom.cfg."}},
                      SearchCase{"FreshFileFindsNobody", kFreshCustom, {kBob}, {"0 players in custom.cfg."}},
                      SearchCase{"SteamIdsAndPlaceholders",
                                 "STEAM_ID_LAN everybody on a LAN\r\n[U:1:24691] smurf of Bob\r\n"
                                 "BOT a bot\r\n76561197960265729 // no comment\r\n",
                                 {P("Bot", "2", "BOT"), P("Bob", "3", "STEAM_1:1:12345"), P("Lan", "4", "STEAM_ID_LAN"),
                                  P("One", "5", "STEAM_0:1:0")},
                                 {"#3 Bob (STEAM_1:1:12345) smurf of Bob", "1 player in custom.cfg."}}),
    [](const auto& info) { return std::string(info.param.label); });

// Each missing list adds the empty line and its load error but no count line, and the vote target
// keeps its old value.
TEST_F(SearchTest, MissingListsGiveTheLoadErrorInTheReportAndNoCountLine) {
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  std::string vote = "kept";
  SearchBlacklistFile(players, report, vote);
  SearchCustomFile(players, report);
  EXPECT_EQ(report,
            (std::vector<std::string>{"", "ERROR: Could not load blacklist_banned.cfg from your mod directory !", "",
                                      "ERROR: Could not load custom.cfg from your mod directory !"}));
  EXPECT_EQ(vote, "kept");
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"ERROR: Could not load blacklist_banned.cfg from your mod directory !",
                                      "ERROR: Could not load custom.cfg from your mod directory !"}));
}

TEST_F(SearchTest, UnreadableListGivesTheLoadError) {
  // A directory in the list's place cannot be read as a file and gives the same load error as a
  // missing list.
  std::filesystem::create_directory(dir.path() / BlacklistFileName);
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  std::string vote;
  SearchBlacklistFile(players, report, vote);
  EXPECT_EQ(report,
            (std::vector<std::string>{"", "ERROR: Could not load blacklist_banned.cfg from your mod directory !"}));
  EXPECT_EQ(logPane.lines,
            std::vector<std::string>{"ERROR: Could not load blacklist_banned.cfg from your mod directory !"});
}

TEST_F(SearchTest, DebugProgressLines) {
  // The debug option frames the hit and the count with progress lines in the log pane only.
  core::G().OptDebug = true;
  dir.Write(CustomFileName, "123456 x\r\n");
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  SearchCustomFile(players, report);
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"Opening custom.cfg ...", "File opened successfully.", "#7 Bob (123456) x",
                                      "Search in custom.cfg successful.", "1 player in custom.cfg."}));
}

// The search reads each list id once and looks the players up by account; whatever shortcuts it takes, it
// must list exactly the players that SameAccount pairs with some entry, at the ends of the account range
// and for ids that differ from a player's only before their last four digits.
TEST_F(SearchTest, ListsExactlyThePlayersThatSomeEntryNames) {
  // The 64-bit id of account 0; adding w gives the 64-bit spelling of account w.
  const std::uint64_t kFirst64 = 76561197960265728ULL;
  // Both ends of the 32-bit account range, plus values next to ten-thousand boundaries.
  const std::uint32_t accounts[] = {0, 1, 2, 9999, 10000, 20001, 123456789, 4294967294u, 4294967295u};
  PlayerTable players = {P("Wonid", "1", "123456"), P("Bot", "2", "BOT")};
  // Each player's id uses the STEAM_0:Y:Z spelling, where account = 2*Z + Y.
  for (std::uint32_t w : {1u, 10000u, 123456789u, 4294967295u, 20001u + 2 * 10000u})
    players.push_back(P("W" + std::to_string(w), std::to_string(w),
                        "STEAM_0:" + std::to_string(w % 2) + ":" + std::to_string(w / 2)));
  // Malformed, placeholder, empty, out-of-range and leading-zero ids; whatever SameAccount returns
  // for them is what the search must match.
  std::vector<std::string> ids = {"123456", "0123456", "bot", "[U:1:]", "STEAM_0:2:5", "[U:1:4294967296]"};
  for (std::uint32_t w : accounts) {
    ids.push_back("STEAM_1:" + std::to_string(w % 2) + ":" + std::to_string(w / 2));
    ids.push_back("[U:1:" + std::to_string(w) + "]");
    ids.push_back(std::to_string(kFirst64 + w));
    ids.push_back("steam_0:" + std::to_string(w % 2) + ":1" + std::to_string(w / 2));  // one more digit in front
  }
  // Each id gets its own one-entry list and a fresh copy of the players, so a flag set for one id
  // cannot carry over to the next.
  for (std::size_t one = 0; one < ids.size(); ++one) {
    dir.Write(BlacklistFileName, "banid 0.0 " + ids[one] + " // x\r\n");
    PlayerTable table = players;
    std::vector<std::string> report;
    std::string vote;
    SearchBlacklistFile(table, report, vote);
    // Checks both ways: a player must be reported exactly when SameAccount pairs its id with the
    // entry.
    for (const PlayerEntry& player : table)
      EXPECT_EQ(player.reported, SameAccount(player.uniqueid, ids[one])) << player.uniqueid << " / " << ids[one];
  }
}

TEST_F(SearchTest, EachSearchStartsWithClearedReportedFlags) {
  dir.Write(CustomFileName, "123456 x\r\n");
  dir.Write(BlacklistFileName, "banid 0 123456 // y\r\n");
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  std::string vote;
  // Both searches share one table, and Bob is listed in each report. The custom search therefore
  // clears the flag the banned search set before it checks entries again.
  SearchBlacklistFile(players, report, vote);
  SearchCustomFile(players, report);
  EXPECT_EQ(report, (std::vector<std::string>{"", "#7 Bob (123456) y", "1 player in blacklist_banned.cfg.", "",
                                              "#7 Bob (123456) x", "1 player in custom.cfg."}));
  EXPECT_TRUE(players[0].reported);
}

// A clock that moves on every time it is read, as a long search meets a real one.
class TickingPump : public testing_support::FakeMessagePump {
 public:
  // Each read moves the clock on by 4, so the time the search measures grows with the number of
  // reads it makes.
  std::uint32_t TickCount() override { return tick += 4; }
};

// 50001 entries with the only hit last. Messages must be handled more than 10 times but fewer than
// 1000 (lines / 50), and the hit must still set the vote.
TEST_F(SearchTest, LongListLetsTheWindowWorkNowAndThenNotForEveryLine) {
  TickingPump ticking;
  Use(ticking);
  std::string list;
  const int lines = 50000;
  for (int i = 0; i < lines; ++i) list += "banid 0.000 " + std::to_string(1000000 + i) + " // comment\r\n";
  list += "banid 0.000 123456 // last\r\n";
  dir.Write(BlacklistFileName, list);
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  std::string vote;
  SearchBlacklistFile(players, report, vote);
  EXPECT_EQ(vote, "7");
  EXPECT_GT(ticking.processMessagesCount, 10) << "messages are handled while the list is read";
  EXPECT_LT(ticking.processMessagesCount, lines / 50) << "but not after every line";
}

// A close that lands inside a long search: whatever the list holds after that point is never read, so the
// search must not close with a count line that reads as an all-clear.
TEST_F(SearchTest, CloseInsideTheSearchStopsItWithoutACountLine) {
  TickingPump ticking;
  Use(ticking);
  // The first time messages are handled, closing begins, well before the entry for Bob at the end
  // of the list.
  ticking.onProcessMessages = [] { core::BeginClosing(); };
  std::string list;
  for (int i = 0; i < 50000; ++i) list += "banid 0.000 " + std::to_string(1000000 + i) + " // comment\r\n";
  list += "banid 0.000 123456 // last\r\n";
  dir.Write(BlacklistFileName, list);
  // The custom list gets the same text, so the second search also has a long read to stop in.
  dir.Write(CustomFileName, list);
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  std::string vote = "kept";
  EXPECT_EQ(SearchBlacklistFile(players, report, vote), SearchOutcome::Stopped);
  EXPECT_EQ(SearchCustomFile(players, report), SearchOutcome::Stopped);
  // Each search still wrote its opening empty line, but neither wrote a hit or a count line.
  EXPECT_EQ(report, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(vote, "kept");
  EXPECT_TRUE(logPane.lines.empty());
}

// A search that reads its list without any hit still counts as finished; a missing list counts as
// failed.
TEST_F(SearchTest, OutcomesOfAFinishedAndAFailedSearch) {
  dir.Write(CustomFileName, "1 x\r\n");
  PlayerTable players = {kBob};
  std::vector<std::string> report;
  std::string vote;
  EXPECT_EQ(SearchCustomFile(players, report), SearchOutcome::Finished);
  EXPECT_EQ(SearchBlacklistFile(players, report, vote), SearchOutcome::Failed);
}

struct CountCase {
  const char* label;
  // Picks both the file to write and the count function to call.
  bool blacklist;
  std::string list;
  // Expected tail of the log line, after the file date.
  std::string count;
};

class CountCases : public testing_support::ProgramTest, public ::testing::WithParamInterface<CountCase> {
 protected:
  CountCases() { Use(logPane); }
};

TEST_P(CountCases, LogsEntriesAndFileDate) {
  const CountCase& c = GetParam();
  const char* name = c.blacklist ? BlacklistFileName : CustomFileName;
  dir.Write(name, c.list);
  // The expected log line contains the file's local write time, so the test cannot go on if
  // setting it fails.
  ASSERT_TRUE(dir.SetLocalWriteTime(name, 2026, 1, 31, 23, 59, 58));
  c.blacklist ? CountBlacklistEntries() : CountCustomEntries();
  EXPECT_EQ(logPane.lines,
            std::vector<std::string>{std::string(name) + " found. File date: 31.01.2026 23:59:58. " + c.count});
}

// For the banned list, the lines starting, after blanks, with lowercase banid and an argument
// count: 3 of them, so bare banid and BANID are not counted. For custom.cfg, each non-blank line
// that is not a comment counts, even an id with only a // comment: 3 lines here.
INSTANTIATE_TEST_SUITE_P(
    Count, CountCases,
    ::testing::Values(CountCase{"BlacklistEntries", true,
                                "// list\r\nbanid 0 1\r\n  banid 0 2 // x\r\nbanid\r\nBANID 0 3\r\nbanid 4",
                                "3 entries listed."},
                      CountCase{"BlacklistOneEntry", true, "banid 0.000 123456 // aimbot\r\n", "1 entry listed."},
                      CountCase{"BlacklistEmpty", true, "", "0 entries listed."},
                      CountCase{"CustomCountsWonidsWithoutComment", false,
                                kFreshCustom + "123456\r\n123456 // c\r\n   \r\n1 x", "3 entries listed."},
                      CountCase{"CustomFresh", false, kFreshCustom, "0 entries listed."}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SearchTest, UnreadableCountEndsTheProgramAndGivesTheGameFilesBack) {
  // Turns on the command menu option so that AdaptCommandMenu changes commandmenu.txt, giving the
  // stop path something to restore.
  core::G().OptCmdMenu = true;
  dir.Write("autoexec.cfg", "bind w +forward\r\n");
  dir.Write("commandmenu.txt", "\"1\" \"Buy\" \"buy\"\r\n");
  game::AdaptAutoexec(true);
  game::AdaptCommandMenu();
  for (const char* name : {BlacklistFileName, CustomFileName}) {
    // A directory in the list's place makes the count fail to open it.
    std::filesystem::create_directory(dir.path() / name);
    logPane.lines.clear();
    // StopCode runs the count and returns the code the program stops with, expected to be 0 for
    // either list.
    EXPECT_EQ(StopCode([&] { name == BlacklistFileName ? CountBlacklistEntries() : CountCustomEntries(); }), 0);
    EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR: Could not open " + std::string(name) + " !"});
  }
  // Both game files are back to their text from before they were adapted.
  EXPECT_EQ(dir.Read("autoexec.cfg"), "bind w +forward\r\n");
  EXPECT_EQ(dir.Read("commandmenu.txt"), "\"1\" \"Buy\" \"buy\"\r\n");
}

}  // namespace
}  // namespace checks
