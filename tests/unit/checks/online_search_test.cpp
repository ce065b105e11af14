#include "checks/online_search.h"

#include <cstdlib>

#include "console/status_table.h"
#include "online/service_hosts.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

using checks::PlayerTable;

TEST(ListingDetailsTest, RecordsOfFourFields) {
  struct Case {
    const char* line;
    std::vector<std::string> details;
  };
  const Case cases[] = {
      {"a1//a2//a3//a4//b1//b2//b3//b4//", {"  a1 a3 [a4]", "  b1 b3 [b4]"}},
      {"a1//a2//\"x\"//a4//", {"  a1 x [a4]"}},
      {"ab//x//y//z//cd//p//q//r//", {"  ab y [z]", "  cd q [r]"}},
      // A next first field of one character ends the line.
      {"ab//x//y//z//c//p//q//r//", {"  ab y [z]"}},
      // A field without "//" after it is empty, and so are the rest of its record.
      {"a1//a2//a3//a4", {"  a1 a3 []"}},
      {"a1//a2", {"  a1  []"}},
      {"//", {"    []"}},
      // Quotes in any field never reach the line.
      {"\"a\"//\"b\"//\"c\"//\"d\"//", {"  a c [d]"}},
      // Nor do control bytes.
      {"a\t1//x//a\x01"
       "3\r//a4\x7f//",
       {"  a1 a3 [a4]"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ListingDetails(c.line), c.details) << c.line;
}

class OnlineAnswerTest : public testing_support::ProgramTest {
 protected:
  OnlineAnswerTest() { Use(pump, logPane); }
  PlayerTable players = {{"Bob", "7", "123456", false}, {"Ann", "9", "222", false}, {"", "", "333", false}};
  std::vector<std::string> ReportLines;
  std::string firstHit;
};

TEST_F(OnlineAnswerTest, ExamplesOfTheService) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> lines;
    int hits;
    std::string firstHit;
  };
  const Case cases[] = {
      {"OneListing",
       "a1//a2//a3//a4//b1//b2//b3//b4//\r\n",
       {"#7 Bob (123456)", "  a1 a3 [a4]", "  b1 b3 [b4]"},
       1,
       "7"},
      {"EmptyFirstLineSecondListed", "\nx1//x2//x3//x4//\n", {"#9 Ann (222)", "  x1 x3 [x4]"}, 1, "9"},
      {"NoteOnly", "Note: access denied", {"ERROR: Online Blacklist returns: Note: access denied"}, 0, ""},
      {"NoteWithListing",
       "Note//n//o//p//",
       {"ERROR: Online Blacklist returns: Note//n//o//p//", "#7 Bob (123456)", "  Note o [p]"},
       1,
       "7"},
      {"TwoListedFirstInResponseOrder",
       "\ra//b//c//d//\re//f//g//h//",
       {"#9 Ann (222)", "  a c [d]", "(333)", "  e g [h]"},
       2,
       "9"},
      // A player of the manual search has no name and no userid: no vote target from it.
      {"NamelessOnly", "\r\n\r\nq//r//s//t//", {"(333)", "  q s [t]"}, 1, ""},
      {"EmptyBody", "", {}, 0, ""},
      {"MoreLinesThanPlayers",
       "\n\n\n1//2//3//4//\nNote: extra",
       {"ERROR: Online Blacklist returns: Note: extra"},
       0,
       ""},
      {"CaseSensitiveNote", "note: lower case", {}, 0, ""},
  };
  for (const Case& c : cases) {
    ReportLines.clear();
    firstHit.clear();
    logPane.lines.clear();
    EXPECT_EQ(ReadOnlineAnswer(c.body, players, ReportLines, firstHit), c.hits) << c.name;
    EXPECT_EQ(ReportLines, c.lines) << c.name;
    EXPECT_EQ(logPane.lines, c.lines) << c.name << ": every line is also logged";
    EXPECT_EQ(firstHit, c.firstHit) << c.name;
  }
}

TEST_F(OnlineAnswerTest, MegabytesOfListingsBeyondThePlayersAreIgnored) {
  std::string body;
  while (body.size() < 2 * 1024 * 1024) body += "abc//x//y//z//\n";
  EXPECT_EQ(ReadOnlineAnswer(body, players, ReportLines, firstHit), 3);
  EXPECT_EQ(ReportLines, (std::vector<std::string>{"#7 Bob (123456)", "  abc y [z]", "#9 Ann (222)", "  abc y [z]",
                                                   "(333)", "  abc y [z]"}));
  EXPECT_EQ(firstHit, "7");
}

TEST_F(OnlineAnswerTest, WindowMessagesAreHandledAfterEveryLine) {
  ReadOnlineAnswer("a\nb\nc\n", players, ReportLines, firstHit);
  EXPECT_EQ(pump.processMessagesCount, 3);
}

// Placeholders are not sent, so the answer's lines belong to the players whose ids were.
TEST_F(OnlineAnswerTest, PlaceholdersAreNotAskedAboutAndTheAnswerSkipsThem) {
  const PlayerTable today = {{"Lan", "2", "STEAM_ID_LAN", false}, {"Bob", "3", "STEAM_0:1:5", false},
                             {"Proxy", "4", "HLTV", false},       {"Bot", "5", "bot", false},
                             {"Ann", "6", "[U:1:22]", false},     {"Old", "7", "123456", false}};
  EXPECT_EQ(MakeIdList(today), "STEAM_0:1:5,[U:1:22],123456");
  EXPECT_EQ(ReadOnlineAnswer("\na//b//c//d//\ne//f//g//h//\ni//j//k//l//", today, ReportLines, firstHit), 2);
  EXPECT_EQ(ReportLines, (std::vector<std::string>{"#6 Ann ([U:1:22])", "  a c [d]", "#7 Old (123456)", "  e g [h]"}));
  EXPECT_EQ(firstHit, "6");
}

// Rows of every shape the status reader takes: only a player whose id names someone is asked about, and
// answer line k goes to the k-th of them, never to a neighbour of a row without an id.
TEST_F(OnlineAnswerTest, AnswerLinesGoToThePlayersWhoseIdsWereSent) {
  struct Row {
    const char* row;
    bool asked;
  };
  const Row rows[] = {
      {"#  1 \"Full Row\" 1 STEAM_0:1:5 0 00:10 30 0", true},
      {"# 11 \"Short Row\" 11 STEAM_0:1:7", false},  // ends right after its id: the id is not read
      {"#  2 \"Old\" 2 123456 5 01:00 80 0", true},
      {"#  3 \"No Id\" 3", false},
      {"#  4 \"Name Only\"", false},
      {"#  5 \"Lan\" 5 STEAM_ID_LAN 0 00:01 5 0", false},
      {"#  6 \"Wide\"   6   [U:1:22]   0 00:02 9 0", true},
      {"#  7 \"Comma\" 7 1,2 0 00:02 9 0", false},  // would read as two ids
      {"#", false},
      {"#  8 \"Steam64\" 8 76561197960265750 0 00:02 9 0", true},
  };
  PlayerTable table;
  std::vector<std::string> sent;
  for (const Row& r : rows) {
    table.push_back(console::ParseStatusRow(r.row));
    if (r.asked) sent.push_back(table.back().uniqueid);
  }
  ASSERT_EQ(sent, (std::vector<std::string>{"STEAM_0:1:5", "123456", "[U:1:22]", "76561197960265750"}));
  EXPECT_EQ(MakeIdList(table), "STEAM_0:1:5,123456,[U:1:22],76561197960265750");
  // The service lists the second and the fourth id asked about.
  EXPECT_EQ(ReadOnlineAnswer("\nb//b//b//b//\n\nd//d//d//d//\n", table, ReportLines, firstHit), 2);
  EXPECT_EQ(ReportLines,
            (std::vector<std::string>{"#2 Old (123456)", "  b b [b]", "#8 Steam64 (76561197960265750)", "  d d [d]"}));
  EXPECT_EQ(firstHit, "2");
}

TEST_F(OnlineAnswerTest, PlaceholdersOnlyAskNothing) {
  // Nothing listens there: a request would end in the "does not respond" error.
  ::setenv(online::BlacklistAddressVariable, "127.0.0.1:1", 1);
  core::S().LiveName = "me@example.org";
  core::S().LivePass = "secret";
  const PlayerTable lan = {{"Lan", "2", "STEAM_ID_LAN", false}, {"Proxy", "4", "HLTV", false}};
  std::string vote = "stale";
  SearchOnlineBlacklist(lan, ReportLines, vote);
  EXPECT_EQ(ReportLines, (std::vector<std::string>{"", "0 players in online Blacklist."}));
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"0 players in online Blacklist."});
  EXPECT_EQ(vote, "");
  ::unsetenv(online::BlacklistAddressVariable);
}

// Each value is encoded on its own: a password or an id can never add a parameter or change another.
TEST(OnlineSearchPathTest, EachValueIsEncodedOnItsOwn) {
  const PlayerTable three = {{"A", "1", "111", false}, {"B", "2", "222", false}, {"C", "3", "333", false}};
  EXPECT_EQ(OnlineSearchPath(three, "me@example.org", "p w&x=1#%+"),
            "/dbrequest.php?tool=Zandrovel&name=me%40example.org&pw=p%20w%26x%3D1%23%25%2B&ids=111%2C222%2C333");
  EXPECT_EQ(MakeIdList({{"A", "1", "111", false}}), "111");
}

// A server may print anything in the uniqueid column: only ids that name an account are asked about, so
// the answer's lines still go to the right players.
TEST(OnlineSearchPathTest, OnlyIdsThatNameAnAccountAreAsked) {
  const PlayerTable players = {{"A", "1", "111", false},          {"B", "2", "1&ids=222", false},
                               {"C", "3", "STEAM_0:1:5", false},  {"D", "4", "HLTV", false},
                               {"E", "5", "a,b", false},          {"F", "6", "", false},
                               {"G", "7", "[U:1:9]", false},      {"H", "8", "Bob", false}};
  EXPECT_EQ(MakeIdList(players), "111,STEAM_0:1:5,[U:1:9]");
  EXPECT_EQ(OnlineSearchPath(players, "n", "p"),
            "/dbrequest.php?tool=Zandrovel&name=n&pw=p&ids=111%2CSTEAM_0%3A1%3A5%2C%5BU%3A1%3A9%5D");
}

}  // namespace
}  // namespace checks
