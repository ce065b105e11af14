// "zvbans" through the HTTP client against a real https server on loopback that stands in for the Steam
// Web API (reached through ZANDROVEL_STEAM_API_ADDRESS) and answers in the API's documented JSON shape:
// the report, the requests it sends, the ten minutes a record is kept, and every kind of failure.
#include "checks/steam_bans.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "checks/check_report.h"
#include "checks/check_state.h"
#include "checks/marks.h"
#include "core/text.h"
#include "online/http_client.h"
#include "online/service_hosts.h"
#include "online/steam_web_api.h"
#include "support/http_test_server.h"
#include "support/program_fixture.h"
#include "support/test_authority.h"

namespace checks {
namespace {

using testing_support::HttpTestServer;
using testing_support::TestAuthority;

// The key sent in every request's query; the tests check that it reaches neither the log pane nor
// the check log.
const std::string kKey = "0123456789abcdef0123456789abcdef";
// The base of the 64-bit ids in these tests: [U:1:N] is asked for as kFirst + N, and STEAM_0:Y:Z
// as kFirst + 2Z + Y. For example, STEAM_0:1:12345 becomes 76561197960290419.
constexpr std::uint64_t kFirst = 76561197960265728ULL;
// The default friend-list answer, so tests that are not about friends still get a valid list for
// each account.
const std::string kNoFriends = "{\"friendslist\":{\"friends\":[]}}";

// Builds a GetFriendList answer with one entry per id, in order and with duplicates kept. An empty
// vector gives the same list as kNoFriends.
std::string FriendList(const std::vector<std::uint64_t>& ids) {
  std::string list;
  for (std::uint64_t id : ids)
    list += (list.empty() ? "" : ",") + std::string("{\"steamid\":\"") + std::to_string(id) +
            "\",\"relationship\":\"friend\",\"friend_since\":1300000000}";
  return "{\"friendslist\":{\"friends\":[" + list + "]}}";
}

// A banned entry has one VAC ban 100 days old, which is what the report lines show. A clean entry
// has no bans, so it gives no report line.
std::string BanEntry(std::uint64_t id, bool banned) {
  return "{\"SteamId\":\"" + std::to_string(id) +
         "\",\"CommunityBanned\":false,\"VACBanned\":" + (banned ? "true" : "false") +
         ",\"NumberOfVACBans\":" + (banned ? "1" : "0") + ",\"DaysSinceLastBan\":" + (banned ? "100" : "0") +
         ",\"NumberOfGameBans\":0,\"EconomyBan\":\"none\"}";
}

class SteamBansServerTest : public testing_support::ProgramTest {
 protected:
  // Shared by the whole suite; the per-account files that FriendsServerTest serves are removed
  // again so they do not reach later tests.
  static void SetUpTestSuite() {
    authority = new TestAuthority;
    authority->TrustInThisProcess();
    server = new HttpTestServer(authority->File("good.pem"), authority->File("good.key"));
  }
  static void TearDownTestSuite() {
    delete server;
    delete authority;
  }

  // Empty ban and profile answers are the defaults, so a test that reaches them without serving
  // its own gets an invalid response. A foreground Valve001 window is set up, and the server name
  // and address appear in the check log header. AutoSave is off, so Zandrovel.txt is only written
  // where a test turns it on.
  SteamBansServerTest() {
    Use(pump, desktop, logPane);
    authority->TrustInThisProcess();
    server->Serve("ISteamUser_GetPlayerBans_v1", "");
    server->Serve("ISteamUser_GetPlayerSummaries_v2", "");
    server->Serve("ISteamUser_GetFriendList_v1", kNoFriends);
    requestsBefore = server->Requests().size();
    setenv(online::SteamApiAddressVariable, server->base().c_str(), 1);
    desktop.topWindows["Valve001"] = 0x77;
    desktop.foreground = 0x77;
    C().ServerName = "Srv";
    C().ServerAddress = "1.2.3.4:27015";
    core::S().SteamApiKey = kKey;
    core::S().AutoSave = false;
  }
  // The failure cases lower readTimeoutMs; it is restored here whatever the test did.
  ~SteamBansServerTest() override {
    unsetenv(online::SteamApiAddressVariable);
    online::HTTP().readTimeoutMs = online::HttpReadTimeoutMs;
  }

  // A "zvbans" whose status table has just been read.
  void Run(checks::PlayerTable players) {
    // Sets up the state CheckReport sees right after a status table was read in bans mode with one
    // attempt. The log pane is cleared first, so each Run's lines stand alone.
    C().BansMode = true;
    C().StatusAttempts = 1;
    C().Players = std::move(players);
    logPane.lines.clear();
    CheckReport();
  }
  // The request lines this test caused.
  std::vector<std::string> Requests() const { return core::SplitTextLines(server->Requests().substr(requestsBefore)); }
  std::vector<std::string> Out() { return core::SplitTextLines(dir.Read("out.cfg")); }
  // Checks that the log pane holds just this line, and returns the out.cfg text that the same line
  // gives in the game.
  std::string OnlyLine(const std::string& line) {
    EXPECT_EQ(logPane.lines, std::vector<std::string>{line});
    // The game's echo line cannot hold a double quote: it is left out there.
    return "developer 1\necho\necho \"[ZV] " + core::ConsoleText(line) + "\"\ndeveloper 0\n";
  }
  // Joins the lines of out.cfg that are not empty, each ending in a newline, so the comparison
  // ignores blank lines.
  std::string OutText() {
    std::string text;
    for (const auto& line : Out())
      if (!line.empty()) text += line + "\n";
    return text;
  }

  static TestAuthority* authority;
  static HttpTestServer* server;
  std::size_t requestsBefore = 0;
};

TestAuthority* SteamBansServerTest::authority = nullptr;
HttpTestServer* SteamBansServerTest::server = nullptr;

// Bob and Bob again are one account in its STEAM_0 and STEAM_1 forms, so it is asked for once and
// reported twice. The LAN and BOT rows are not sent. Clean is kFirst + 2, and Priv is given
// directly as kFirst + 3.
const checks::PlayerTable kTable = {{"Bob", "7", "STEAM_0:1:12345"},     {"Clean", "8", "[U:1:2]"},
                                    {"Lan", "9", "STEAM_ID_LAN"},        {"Bot", "10", "BOT"},
                                    {"Priv", "11", "76561197960265731"}, {"Bob again", "12", "STEAM_1:1:12345"}};

TEST_F(SteamBansServerTest, ReportFromBothRequestsThenTenMinutesWithoutARequest) {
  // AutoSave is on so the report also goes to the check log.
  core::S().AutoSave = true;
  // A creation time one year and one hour back, reported as an account 365 days old.
  const std::string now = std::to_string(std::time(nullptr) - 86400 * 365 - 3600);
  // Also answers for kFirst + 99, which no player has. The report counts only the four table rows
  // with an account and never shows that extra entry.
  server->Serve("ISteamUser_GetPlayerBans_v1", "{\"players\":[" + BanEntry(76561197960290419ULL, true) + "," +
                                                   BanEntry(kFirst + 2, false) + "," + BanEntry(kFirst + 3, true) +
                                                   "," + BanEntry(kFirst + 99, true) + "]}");
  // Priv's profile entry has no timecreated, and the report calls it a private profile.
  server->Serve("ISteamUser_GetPlayerSummaries_v2",
                "{\"response\":{\"players\":[{\"steamid\":\"76561197960290419\",\"timecreated\":" + now +
                    ",\"personaname\":\"Bob\"},{\"steamid\":\"76561197960265731\"}]}}");
  Run(kTable);
  // The ban request holds each distinct account once, in table order, joined by %2C. Profiles are
  // asked for only the banned accounts in the table, and one friend list for each distinct
  // account.
  EXPECT_EQ(Requests(),
            (std::vector<std::string>{"GET /ISteamUser/GetPlayerBans/v1/?key=" + kKey +
                                          "&steamids=76561197960290419%2C76561197960265730%2C76561197960265731 HTTP/1.0",
                                      "GET /ISteamUser/GetPlayerSummaries/v2/?key=" + kKey +
                                          "&steamids=76561197960290419%2C76561197960265731 HTTP/1.0",
                                      "GET /ISteamUser/GetFriendList/v1/?key=" + kKey +
                                          "&steamid=76561197960290419&relationship=friend HTTP/1.0",
                                      "GET /ISteamUser/GetFriendList/v1/?key=" + kKey +
                                          "&steamid=76561197960265730&relationship=friend HTTP/1.0",
                                      "GET /ISteamUser/GetFriendList/v1/?key=" + kKey +
                                          "&steamid=76561197960265731&relationship=friend HTTP/1.0"}));
  // Clean has no ban and no listed friends, so it gets no line.
  const std::vector<std::string> lines = {
      "Steam ban records of 4 players :",
      "#7 Bob (STEAM_0:1:12345) 1 VAC ban, last ban 100 days ago, account 365 days old",
      "#11 Priv (76561197960265731) 1 VAC ban, last ban 100 days ago, private profile",
      "#12 Bob again (STEAM_1:1:12345) 1 VAC ban, last ban 100 days ago, account 365 days old",
      "3 players with Steam bans."};
  std::string shown = "developer 1\necho\n";
  for (const auto& line : lines) shown += "echo \"[ZV] " + line + "\"\n";
  EXPECT_EQ(OutText(), shown + "developer 0\n");
  std::vector<std::string> logged = lines;
  logged.insert(logged.end(), {"Creating/opening Zandrovel.txt.", "Zandrovel.txt written successfully."});
  EXPECT_EQ(logPane.lines, logged);
  // The check log puts the address and name, a blank line, then the report.
  EXPECT_NE(dir.Read(CheckLogName).find("1.2.3.4:27015 \"Srv\"\r\n\r\n" + lines[0]), std::string::npos);
  EXPECT_EQ(dir.Read(CheckLogName).find(kKey), std::string::npos);

  // The same server a few minutes later: every answer is known, nothing is sent.
  // (The fake message pump's clock moves on in every wait, so the times are counted from the lookup.)
  ASSERT_FALSE(C().SteamBans.empty());
  // The time of the lookup in the fake pump's milliseconds; the cache spans below are counted from
  // it.
  const std::uint32_t asked = C().SteamBans.begin()->second.fetchedAt;
  // One millisecond short of the cache span every record is still known, so the count stays at 5
  // and the report is the same.
  pump.tick = asked + checks::SteamBansCacheMs - 1;
  dir.Write("out.cfg", "");
  Run(kTable);
  EXPECT_EQ(Requests().size(), 5u);
  EXPECT_EQ(OutText(), shown + "developer 0\n");

  // Ten minutes on, the records are asked for again; the friend lists are kept for an hour.
  pump.tick = asked + checks::SteamBansCacheMs;
  Run(kTable);
  EXPECT_EQ(Requests().size(), 7u);
  // After another FriendListsCacheMs both have run out: two ban and profile requests plus three
  // friend lists take the count from 7 to 12.
  pump.tick += checks::FriendListsCacheMs;
  Run(kTable);
  EXPECT_EQ(Requests().size(), 12u);
}

TEST_F(SteamBansServerTest, OneHundredAndFiftyAccountsGoInTwoRequests) {
  checks::PlayerTable players;
  std::string answer = "{\"players\":[";
  for (std::uint64_t i = 0; i < 150; ++i) {
    // Row i has account [U:1:i+1000], which is asked for as kFirst + 1000 + i.
    players.push_back({"P" + std::to_string(i), std::to_string(i + 1), "[U:1:" + std::to_string(i + 1000) + "]"});
    answer += (i ? "," : "") + BanEntry(kFirst + 1000 + i, false);
  }
  server->Serve("ISteamUser_GetPlayerBans_v1", answer + "]}");
  Run(players);
  std::vector<std::string> requests;
  for (const auto& line : Requests())
    if (line.find("/GetFriendList/") == std::string::npos) requests.push_back(line);
  ASSERT_EQ(requests.size(), 2u) << "no profiles are asked for when nobody has a ban";
  std::string first = "GET /ISteamUser/GetPlayerBans/v1/?key=" + kKey + "&steamids=";
  // The first request carries exactly the first 100 ids, from kFirst + 1000 to kFirst + 1099.
  for (std::uint64_t i = 0; i < 100; ++i) first += (i ? "%2C" : "") + std::to_string(kFirst + 1000 + i);
  EXPECT_EQ(requests[0], first + " HTTP/1.0");
  const std::string second =
      "GET /ISteamUser/GetPlayerBans/v1/?key=" + kKey + "&steamids=" + std::to_string(kFirst + 1100) + "%2C";
  // The second request carries the other 50, from kFirst + 1100 to kFirst + 1149, so it has 49
  // separators.
  EXPECT_EQ(requests[1].substr(0, second.size()), second);
  EXPECT_TRUE(requests[1].ends_with("%2C" + std::to_string(kFirst + 1149) + " HTTP/1.0")) << requests[1];
  EXPECT_EQ(std::count(requests[1].begin(), requests[1].end(), '%'), 49);
  // Index 2 skips the "developer 1" and blank echo lines.
  EXPECT_EQ(Out()[2], "echo \"[ZV] Steam ban records of 150 players :\"");
  EXPECT_EQ(Out()[3], "echo \"[ZV] 0 players with Steam bans.\"");
}

struct FailureCase {
  const char* label;
  std::string path;  // put in front of the API's paths: the test server's special answers
  std::string bansAnswer;
  std::string line;
  // A partial line is used where the client's own failure text is not fixed, as with a cut
  // connection.
  bool whole = true;  // false: the line begins so, the client's own failure text follows
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class FailureCases : public SteamBansServerTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailureCases, OneLineInTheGameAndTheLogPaneAndNothingElse) {
  const FailureCase& c = GetParam();
  // AutoSave is on, so the missing check log shows that a failure writes none.
  core::S().AutoSave = true;
  online::HTTP().readTimeoutMs = 1000;
  setenv(online::SteamApiAddressVariable, (server->base() + c.path).c_str(), 1);
  server->Serve("ISteamUser_GetPlayerBans_v1", c.bansAnswer);
  Run(kTable);
  if (c.whole) {
    EXPECT_EQ(OutText(), OnlyLine(c.line));
  } else {
    ASSERT_EQ(logPane.lines.size(), 1u);
    // The client's text sits inside the quotes that close the line.
    EXPECT_TRUE(logPane.lines[0].starts_with(c.line) && logPane.lines[0].ends_with("\")")) << logPane.lines[0];
    EXPECT_EQ(OutText(), OnlyLine(logPane.lines[0]));
  }
  EXPECT_FALSE(dir.Has(CheckLogName));
  // Both the cached records and the status table are gone after a failure.
  EXPECT_TRUE(C().SteamBans.empty()) << "nothing is kept from a failed lookup";
  EXPECT_TRUE(C().Players.empty());
  for (const auto& line : logPane.lines) EXPECT_EQ(line.find(kKey), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureCases,
    ::testing::Values(
        FailureCase{"WrongKey401", "/status/401", "",
                    "ERROR: The Steam Web API refused the key ! (HTTP 401) Check it in Options, Steam Web API key ..."},
        FailureCase{"WrongKey403", "/status/403", "",
                    "ERROR: The Steam Web API refused the key ! (HTTP 403) Check it in Options, Steam Web API key ..."},
        FailureCase{"TooManyRequests", "/status/429", "", "ERROR: The Steam Web API asks to wait: too many requests !"},
        FailureCase{"TooManyRequestsWithRetryAfter", "", "!status 429 Retry-After: 42",
                    "ERROR: The Steam Web API asks to wait: too many requests ! Try again in 42 seconds."},
        FailureCase{"ServerError", "/status/500", "",
                    "ERROR: Could not access Steam Web API ! (\"HTTP/1.0 500 Internal Server Error\")"},
        FailureCase{"CutAnswer", "/cut", "", "ERROR: Could not access Steam Web API ! (\"", false},
        FailureCase{"CutJson", "", "{\"players\":[{\"SteamId\":\"76561197960290419\",\"Community",
                    "ERROR: Could not access Steam Web API ! (\"Invalid response.\")"},
        FailureCase{"NoJson", "", "<html>Service Unavailable</html>",
                    "ERROR: Could not access Steam Web API ! (\"Invalid response.\")"},
        FailureCase{"MissingField", "",
                    "{\"players\":[{\"SteamId\":\"76561197960290419\",\"CommunityBanned\":false,\"VACBanned\":true}]}",
                    "ERROR: Could not access Steam Web API ! (\"Invalid response.\")"},
        FailureCase{"SlowAnswer", "/stall", "", "ERROR: Could not access Steam Web API ! (\"Read timed out.\")"}),
    [](const auto& info) { return std::string(info.param.label); });

// The ban request succeeds, but a timecreated given as text makes the profile answer invalid. Even
// the good ban record is then not kept, and no friend list is asked for, which leaves two
// requests.
TEST_F(SteamBansServerTest, FailedProfileRequestKeepsNothing) {
  server->Serve("ISteamUser_GetPlayerBans_v1", "{\"players\":[" + BanEntry(76561197960290419ULL, true) + "]}");
  server->Serve("ISteamUser_GetPlayerSummaries_v2",
                "{\"response\":{\"players\":[{\"steamid\":\"76561197960290419\","
                "\"timecreated\":\"yesterday\"}]}}");
  Run({{"Bob", "7", "STEAM_0:1:12345"}});
  EXPECT_EQ(OutText(), OnlyLine("ERROR: Could not access Steam Web API ! (\"Invalid response.\")"));
  EXPECT_EQ(Requests().size(), 2u);
  EXPECT_TRUE(C().SteamBans.empty());
}

TEST_F(SteamBansServerTest, PlaceholdersAndWonidsOnlySendNothing) {
  // A LAN placeholder, a plain number with no Steam form and a bot send nothing, yet the report is
  // still given with zero players.
  Run({{"Lan", "9", "STEAM_ID_LAN"}, {"Old", "3", "123456"}, {"Bot", "10", "BOT"}});
  EXPECT_TRUE(Requests().empty());
  EXPECT_EQ(OutText(),
            "developer 1\necho\necho \"[ZV] Steam ban records of 0 players :\"\n"
            "echo \"[ZV] 0 players with Steam bans.\"\ndeveloper 0\n");
}

// The close comes once the request waits for the server (which never answers), and ends it at once: a close
// that did not would leave the request to its 10 s time-out, whose report the close would swallow.
TEST_F(SteamBansServerTest, CloseDuringTheLookupStopsItAndReportsNothing) {
  setenv(online::SteamApiAddressVariable, (server->base() + "/stall").c_str(), 1);
  std::atomic<bool> waiting{false};
  online::HTTP().whileWaiting = [&] { waiting = true; };
  // Written by the closer thread and read only after join, which orders the write before the read.
  std::chrono::steady_clock::time_point closedAt;
  std::thread closer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!waiting && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    closedAt = std::chrono::steady_clock::now();
    core::BeginClosing();
    online::HTTP().Close();
  });
  Run(kTable);
  const auto ended = std::chrono::steady_clock::now();
  closer.join();
  online::HTTP().whileWaiting = nullptr;
  EXPECT_TRUE(waiting.load()) << "the request got under way";
  // Two seconds from the close to the end of CheckReport is the bound the test takes as the close
  // ending the request.
  EXPECT_LT(ended - closedAt, std::chrono::milliseconds(2000)) << "the close ended the request";
  // Had the close not ended the request, its time-out would have been reported.
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_FALSE(dir.Has("out.cfg"));
  EXPECT_TRUE(C().SteamBans.empty());
}

// Friends through the server: a clean player whose public list names a banned player present and an absent
// account the player marked; the banned player's own list is private (401), yet he is shown as the clean
// one's friend. Each account's answer is the file named after it.
class FriendsServerTest : public SteamBansServerTest {
 protected:
  // No bans and no profiles by default; tests serve their own ban answer where they need one.
  FriendsServerTest() {
    server->Serve("ISteamUser_GetPlayerBans_v1", "{\"players\":[]}");
    server->Serve("ISteamUser_GetPlayerSummaries_v2", "{\"response\":{\"players\":[]}}");
  }
  // The server outlives this fixture, so each per-account answer file is removed again.
  ~FriendsServerTest() override {
    for (const std::string& name : served) server->Remove(name);
  }
  void ServeFriends(std::uint64_t account, const std::string& content) {
    const std::string name = "ISteamUser_GetFriendList_v1_" + std::to_string(account);
    server->Serve(name, content);
    served.push_back(name);
  }
  // Counts only friend-list requests, leaving out the ban and profile ones.
  std::size_t FriendRequests() const {
    std::size_t n = 0;
    for (const auto& line : Requests()) n += line.find("/GetFriendList/") != std::string::npos;
    return n;
  }
  std::vector<std::string> served;
};

const checks::PlayerTable kFriendsTable = {
    {"Clean", "2", "STEAM_0:0:2000"}, {"Cheater", "3", "STEAM_0:1:2000"}, {"Third", "4", "STEAM_0:0:2001"}};
// These are the table's three accounts: STEAM_0:0:2000, STEAM_0:1:2000 and STEAM_0:0:2001 give
// kFirst + 4000, 4001 and 4002.
constexpr std::uint64_t kClean = kFirst + 4000, kCheater = kFirst + 4001, kThird = kFirst + 4002;

TEST_F(FriendsServerTest, PublicAndPrivateListsBothWaysThenAnHourWithoutARequest) {
  // A mark on kFirst + 4100, which the report names as STEAM_0:0:2050.
  MS().marks = {{"[U:1:4100]", "cheater", "", "Absent", 0}};
  server->Serve("ISteamUser_GetPlayerBans_v1", "{\"players\":[" + BanEntry(kCheater, true) + "]}");
  // The marked account is listed twice but named once. kFirst + 1 is neither present nor marked
  // and is not named. Third's list is the default kNoFriends.
  ServeFriends(kClean, FriendList({kFirst + 4100, kCheater, kFirst + 4100, kFirst + 1}));
  ServeFriends(kCheater, "!status 401");
  Run(kFriendsTable);
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{
                "Steam ban records of 3 players :",
                "#3 Cheater (STEAM_0:1:2000) 1 VAC ban, last ban 100 days ago, private profile",
                "#2 Clean (STEAM_0:0:2000) friends with Cheater (Steam ban), STEAM_0:0:2050 (your mark)",
                "1 player with Steam bans.", "1 player with listed friends."}));
  // One request per player; the 401 counts as a private list, not a failure.
  EXPECT_EQ(FriendRequests(), 3u);
  ASSERT_TRUE(C().FriendLists.contains(kCheater));
  EXPECT_TRUE(C().FriendLists.at(kCheater).isPrivate) << "a private list is no failure and is kept";
  Run(kFriendsTable);
  EXPECT_EQ(FriendRequests(), 3u) << "known for an hour";
}

TEST_F(FriendsServerTest, A429LosesTheListsFromThereButTheBanLinesStillCome) {
  server->Serve("ISteamUser_GetPlayerBans_v1", "{\"players\":[" + BanEntry(kCheater, true) + "]}");
  ServeFriends(kClean, FriendList({kCheater}));
  // Lists are requested in table order, so the 429 on Cheater leaves Third's list unasked.
  // Cheater's and Third's lists count as unread.
  ServeFriends(kCheater, "!status 429");
  Run(kFriendsTable);
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{
                "Steam ban records of 3 players :",
                "#3 Cheater (STEAM_0:1:2000) 1 VAC ban, last ban 100 days ago, private profile",
                "#2 Clean (STEAM_0:0:2000) friends with Cheater (Steam ban)", "1 player with Steam bans.",
                "1 player with listed friends.", "2 friend lists could not be read."}));
  EXPECT_EQ(FriendRequests(), 2u) << "after the 429 the API is not asked again";
  EXPECT_FALSE(C().FriendLists.contains(kCheater)) << "a failed list is asked for again next time";
}

TEST_F(FriendsServerTest, BrokenAndHugeListsWithDuplicatesAndNoNumbers) {
  std::vector<std::uint64_t> many;
  // 5000 distinct ids, each listed twice, from kFirst + 100000 on.
  for (std::uint64_t i = 0; i < 10000; ++i) many.push_back(kFirst + 100000 + i % 5000);  // each id twice
  std::string huge = FriendList(many);
  // Two entries that are not usable accounts are put first; the report does not name them.
  huge.insert(huge.find('[') + 1, "{\"steamid\":\"no number\"},{\"steamid\":\"4001\"},");
  // [U:1:104999] is kFirst + 104999, the last distinct id of the list, shown as STEAM_0:1:52499.
  MS().marks = {{"[U:1:104999]", "suspicious", "", "", 0}};
  ServeFriends(kClean, huge);
  // Cheater's HTML answer is the one list that could not be read.
  ServeFriends(kCheater, "<html>Service Unavailable</html>");
  Run(kFriendsTable);
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"Steam ban records of 3 players :",
                                      "#2 Clean (STEAM_0:0:2000) friends with STEAM_0:1:52499 (your mark)",
                                      "0 players with Steam bans.", "1 player with listed friends.",
                                      "1 friend list could not be read."}));
}

// The whole lookup has one minute: a request gets what is left of it, and lists not asked by then are lost.
// (The fake clock moves on at every reading, so the minute is spent after the first request.)
TEST_F(FriendsServerTest, WhatTheMinuteDoesNotReachIsNotRead) {
  // The test server waits three seconds before this answer.
  ServeFriends(kClean, "!sleep 3\n" + kNoFriends);
  // Every clock reading moves the fake clock almost the whole budget on, leaving about one second
  // for Clean's request. That request times out before the three-second wait ends, and the other
  // two lists are never asked for.
  pump.tickPerRead = checks::FriendsLookupBudgetMs - 1000;
  const auto started = std::chrono::steady_clock::now();
  Run(kFriendsTable);
  // Reset so later Runs in the suite see a normal clock.
  pump.tickPerRead = 0;
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(2900))
      << "the slow request got only the second left of the minute";
  EXPECT_EQ(FriendRequests(), 1u);
  EXPECT_EQ(logPane.lines.back(), "3 friend lists could not be read.");
}

TEST_F(FriendsServerTest, CloseDuringASlowFriendRequestReportsNothing) {
  // The server holds Clean's answer for 15 s, far past the 5 s bound below.
  ServeFriends(kClean, "!sleep 15\n" + kNoFriends);
  std::atomic<bool> waiting{false};
  std::thread closer([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits until the server has logged the first friend request, then 100 ms more so the client
    // is blocked reading before the close.
    while (FriendRequests() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    waiting = FriendRequests() > 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    core::BeginClosing();
    online::HTTP().Close();
  });
  const auto started = std::chrono::steady_clock::now();
  Run(kFriendsTable);
  closer.join();
  EXPECT_TRUE(waiting.load());
  // Five seconds is well short of the 15 s the server holds the answer, so only the close can have
  // ended the lookup.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_FALSE(dir.Has("out.cfg"));
}

}  // namespace
}  // namespace checks
