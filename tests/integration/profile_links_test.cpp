// A Steam profile's custom address (steamcommunity.com/id/{name}) pasted into zvadd and the manual search,
// looked up through the HTTP client against a real https server on loopback that stands in for the Steam
// Web API (reached through ZANDROVEL_STEAM_API_ADDRESS) and answers ResolveVanityURL in its documented shape.
#include "checks/profile_link.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/main_form.h"
#include "checks/custom_entries.h"
#include "core/lifecycle.h"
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

// The key the lookup sends; it must reach the server in the query string, yet the failure test
// checks that it stands in no log line.
const std::string kKey = "0123456789abcdef0123456789abcdef";
// The pasted address keeps its trailing slash, while the expected request carries only the name
// between /id/ and that slash, as vanityurl=bob_the_1st.
const std::string kBob = "https://steamcommunity.com/id/bob_the_1st/";
// A matching answer: zvadd writes STEAM_0:1:12345 for it, since 76561197960290419 is
// 76561197960265728 + 2 × 12345 + 1.
const std::string kMatch = "{\"response\":{\"steamid\":\"76561197960290419\",\"success\":1}}";
// A refusal answer; the failure table expects it to be reported as the address naming no Steam
// account.
const std::string kNoMatch = "{\"response\":{\"success\":42,\"message\":\"No match\"}}";

class VanityLookupTest : public testing_support::ProgramTest {
 protected:
  // One authority and one https server serve the whole suite; the server presents the authority's
  // good.pem and good.key pair.
  static void SetUpTestSuite() {
    authority = new TestAuthority;
    authority->TrustInThisProcess();
    server = new HttpTestServer(authority->File("good.pem"), authority->File("good.key"));
  }
  static void TearDownTestSuite() {
    delete server;
    delete authority;
  }

  // Each test starts from the matching answer. It records how long the server's request log
  // already is, so Requests shows only this test's lines. The API address points at the loopback
  // server, and the key is given through the settings while its environment variable is cleared.
  VanityLookupTest() {
    Use(calendar, pump, desktop, keyboard, logPane, mainWindow, menus, boxes, dialogs);
    authority->TrustInThisProcess();
    server->Serve("ISteamUser_ResolveVanityURL_v1", kMatch);
    requestsBefore = server->Requests().size();
    setenv(online::SteamApiAddressVariable, server->base().c_str(), 1);
    unsetenv(online::SteamApiKeyVariable);
    core::S().SteamApiKey = kKey;
    // custom.cfg begins with only this header line; a test that expects nothing written compares
    // the file with it.
    dir.Write("custom.cfg", "// custom.cfg\r\n");
  }
  // The close test's whileWaiting hook captures that test's locals by reference, so it is dropped
  // here before those locals are gone.
  ~VanityLookupTest() override {
    unsetenv(online::SteamApiAddressVariable);
    online::HTTP().whileWaiting = nullptr;
  }

  // Cuts the server's log at the length recorded in the constructor and splits it into one request
  // line each.
  std::vector<std::string> Requests() const { return core::SplitTextLines(server->Requests().substr(requestsBefore)); }
  // AddCustomLine fills lines with the console commands sent back to the game, which the tests
  // compare with Answer.
  std::vector<std::string> Add(const std::string& text) {
    std::vector<std::string> lines;
    AddCustomLine(text, lines);
    return lines;
  }
  // One message in the game takes five commands: developer on, a blank echo, the [ZV] line, a
  // blank echo and developer off.
  static std::vector<std::string> Answer(const std::string& line) {
    return {"developer 1", "echo", "echo \"[ZV] " + line + "\"", "echo", "developer 0"};
  }

  static TestAuthority* authority;
  static HttpTestServer* server;
  std::size_t requestsBefore = 0;
};

TestAuthority* VanityLookupTest::authority = nullptr;
HttpTestServer* VanityLookupTest::server = nullptr;

TEST_F(VanityLookupTest, ZvaddWritesTheAccountTheApiNames) {
  EXPECT_EQ(Add(kBob + " Bob the smurf"), Answer("Added line to custom.cfg."));
  // The new line is added after a blank line with no line break after it, and the address is
  // replaced by the account.
  EXPECT_EQ(dir.Read("custom.cfg"), "// custom.cfg\r\n\r\nSTEAM_0:1:12345 Bob the smurf");
  EXPECT_EQ(Requests(), std::vector<std::string>{"GET /ISteamUser/ResolveVanityURL/v1/?key=" + kKey +
                                                 "&vanityurl=bob_the_1st HTTP/1.0"});
}

TEST_F(VanityLookupTest, ManualSearchFindsTheAccountTheApiNames) {
  // The blacklist holds the account in its STEAM_1 form, and the search finds it for the STEAM_0
  // account that the address resolves to.
  dir.Write("blacklist_banned.cfg", "banid 0.0 STEAM_1:1:12345 // aimbot\r\n");
  dialogs.searchAnswer = kBob;
  app::MainForm form;
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_NE(boxes.messages[0].text.find(" - Result (1 player total):\r\n\r\n(STEAM_0:1:12345) aimbot\r\n"
                                        "1 player in blacklist_banned.cfg.\r\n"),
            std::string::npos)
      << boxes.messages[0].text;
  // The search resolves the address with exactly one request.
  EXPECT_EQ(Requests().size(), 1u);
}

struct FailureCase {
  const char* label;
  std::string path;  // put in front of the API's paths: the test server's special answers
  std::string answer;
  std::string line;  // the line begins so
};

// Lets gtest print a case by its label in messages instead of the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.label; }

class VanityFailures : public VanityLookupTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure is one line in the game and the log pane; custom.cfg keeps what it had and the key stands
// in no line.
TEST_P(VanityFailures, RefusedWithOneLineAndNothingWritten) {
  const FailureCase& c = GetParam();
  // Makes the stall case fail within a second. The default is put back right after the call,
  // before any ASSERT can leave the test early with the short time-out still set.
  online::HTTP().readTimeoutMs = 1000;
  // The path goes in front of the API paths, so these requests reach the server's special routes.
  setenv(online::SteamApiAddressVariable, (server->base() + c.path).c_str(), 1);
  server->Serve("ISteamUser_ResolveVanityURL_v1", c.answer);
  const auto answer = Add(kBob + " Bob");
  online::HTTP().readTimeoutMs = online::HttpReadTimeoutMs;
  ASSERT_EQ(logPane.lines.size(), 1u);
  EXPECT_TRUE(logPane.lines[0].starts_with(c.line)) << logPane.lines[0];
  EXPECT_EQ(logPane.lines[0].find(kKey), std::string::npos);
  // The game is told the same line as the log pane, after ConsoleText has made it fit an echo
  // line.
  EXPECT_EQ(answer, Answer(core::ConsoleText(logPane.lines[0])));
  EXPECT_EQ(dir.Read("custom.cfg"), "// custom.cfg\r\n");
  // Each failure costs exactly one request: nothing is retried.
  EXPECT_EQ(Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VanityFailures,
    ::testing::Values(
        FailureCase{"NoSuchName", "", kNoMatch, "ERROR: " + kBob + " names no Steam account !"},
        FailureCase{"NoAccountInTheAnswer", "", "{\"response\":{\"steamid\":\"103582791429521412\",\"success\":1}}",
                    "ERROR: " + kBob + " names no Steam account !"},
        FailureCase{"RefusedKey", "/status/403", "", "ERROR: The Steam Web API refused the key ! (HTTP 403)"},
        FailureCase{"NoJson", "", "<html>Service Unavailable</html>",
                    "ERROR: Could not access Steam Web API ! (\"Invalid response.\")"},
        FailureCase{"SlowAnswer", "/stall", "", "ERROR: Could not access Steam Web API ! (\"Read timed out.\")"}),
    [](const auto& info) { return std::string(info.param.label); });

// The close comes while the lookup waits for a server that never answers: it ends at once, nothing is
// written and nothing answered.
TEST_F(VanityLookupTest, CloseDuringTheLookupWritesNothing) {
  // The stall route never answers, so only the close can end this request early.
  setenv(online::SteamApiAddressVariable, (server->base() + "/stall").c_str(), 1);
  std::atomic<bool> waiting{false};
  // The HTTP client calls this hook while it waits, which tells the closer thread that the request
  // is blocked.
  online::HTTP().whileWaiting = [&] { waiting = true; };
  std::thread closer([&] {
    // The 20 s deadline keeps the closer from waiting forever if the hook never runs; it then
    // closes anyway.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!waiting && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The program is marked as closing, then the shared client is closed to end the blocked
    // request; the test expects the ended request to leave no answer and no log line.
    core::BeginClosing();
    online::HTTP().Close();
  });
  const auto started = std::chrono::steady_clock::now();
  const auto answer = Add(kBob + " Bob");
  closer.join();
  // Eight seconds is the bound taken as "well before the time-out"; a request left to run out its
  // time-out fails it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(8)) << "not left to the time-out";
  EXPECT_TRUE(answer.empty());
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_EQ(dir.Read("custom.cfg"), "// custom.cfg\r\n");
}

}  // namespace
}  // namespace checks
