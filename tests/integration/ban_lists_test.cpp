// The ban lists' worker against a real https server on loopback: conditional fetches with ETag and
// Last-Modified, a changed list, and every kind of bad answer, each of which leaves the last good copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "checks/ban_list_worker.h"
#include "checks/ban_lists.h"
#include "support/http_test_server.h"
#include "support/program_fixture.h"
#include "support/test_authority.h"

namespace checks {
namespace {

// A path of the program's (backslashes) as this system names it.
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

using testing_support::HttpTestServer;
using testing_support::TestAuthority;
using Kind = BanListOutcome::Kind;

const char kBanFile[] =
    "// written by writeid\r\nbanid 0.0 STEAM_0:1:12345 kick // aimbot\r\nbanid 0.0 STEAM_0:0:777\r\n";
const char kJsonList[] =
    R"({"file_info":{"title":"Community list"},"players":[{"steamid":"[U:1:24691]","attributes":["cheater"]}]})";

class BanListWorkerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { authority = new TestAuthority; }
  static void TearDownTestSuite() {
    delete authority;
    authority = nullptr;
  }
  void SetUp() override {
    authority->TrustInThisProcess();
    server = std::make_unique<HttpTestServer>(authority->File("good.pem"), authority->File("good.key"));
    folder = dir.str() + "/lists";
    worker = std::make_unique<BanListWorker>(folder, [this] { return now; });
  }

  // Runs the job and waits for its outcome.
  BanListOutcome Run(const BanListJob& job) {
    worker->Queue(job);
    for (int i = 0; i < 400; ++i) {
      auto outcomes = worker->Take();
      if (!outcomes.empty()) return outcomes.front();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "no outcome for " << job.address;
    return {};
  }
  BanListOutcome Fetch(const std::string& path) { return Run({BanListJob::Kind::Fetch, server->url(path), false}); }
  std::string Copy(const std::string& path) {
    std::ifstream in(Native(BanListCopyPath(folder, server->url(path))), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static TestAuthority* authority;
  testing_support::TempDir dir;
  std::unique_ptr<HttpTestServer> server;
  std::string folder;
  std::int64_t now = 1'800'000'000;
  std::unique_ptr<BanListWorker> worker;
};

TestAuthority* BanListWorkerTest::authority = nullptr;

TEST_F(BanListWorkerTest, FetchKeepsTheCopyAndTheNextOneSendsItsValidators) {
  server->Serve("banned.cfg", kBanFile);
  const BanListOutcome first = Fetch("/banned.cfg");
  ASSERT_EQ(first.kind, Kind::Updated) << first.error;
  ASSERT_TRUE(first.index);
  EXPECT_EQ(first.index->Entries(), 2u);
  EXPECT_EQ(first.index->Find("STEAM_1:1:12345")->reason, "aimbot");
  EXPECT_EQ(first.stored.updated, now);
  EXPECT_FALSE(first.stored.etag.empty());
  EXPECT_FALSE(first.stored.lastModified.empty());
  EXPECT_EQ(Copy("/banned.cfg"), kBanFile);
  EXPECT_EQ(ReadBanListState(folder, server->url("/banned.cfg")), first.stored) << "the state is on disk";

  now += 3600;
  const BanListOutcome second = Fetch("/banned.cfg");
  EXPECT_EQ(second.kind, Kind::NotModified);
  EXPECT_FALSE(second.index) << "the window thread keeps the copy it holds";
  EXPECT_EQ(second.stored.updated, now) << "a 304 counts as an update";
  EXPECT_NE(server->Conditions().find("/banned.cfg If-None-Match=" + first.stored.etag + " If-Modified-Since=" +
                                      first.stored.lastModified + "\n"),
            std::string::npos)
      << server->Conditions();

  // Without a copy in memory, a 304 reads the one on disk.
  const BanListOutcome third = Run({BanListJob::Kind::Fetch, server->url("/banned.cfg"), true});
  EXPECT_EQ(third.kind, Kind::NotModified);
  ASSERT_TRUE(third.index);
  EXPECT_EQ(third.index->Entries(), 2u);
}

TEST_F(BanListWorkerTest, AChangedListReplacesTheCopyAndAJsonListGivesItsTitle) {
  server->Serve("list", kBanFile);
  ASSERT_EQ(Fetch("/list").kind, Kind::Updated);
  server->Serve("list", kJsonList);
  const BanListOutcome changed = Fetch("/list");
  ASSERT_EQ(changed.kind, Kind::Updated) << changed.error;
  EXPECT_EQ(changed.index->Entries(), 1u);
  EXPECT_EQ(changed.index->Find("STEAM_0:1:12345")->kind, BanEntryKind::JsonCheater);
  EXPECT_EQ(changed.stored.fileTitle, "Community list");
  EXPECT_EQ(Copy("/list"), kJsonList);
}

// Each bad answer fails the list with its reason and leaves the last good copy, on disk and in the state.
TEST_F(BanListWorkerTest, BadAnswersLeaveTheLastGoodCopy) {
  struct Case {
    const char* label;
    std::function<std::string()> address;  // the list's address, its answer arranged
    BanListProblem problem;
    const char* error;  // the failure's text, or "" for a problem
  };
  server->Serve("page.html", "<html><body><h1>Login</h1><p>Please sign in.</p></body></html>\n");
  server->Serve("huge", "HTTP/1.0 200 OK\r\nContent-Length: 5000000000\r\n\r\nbanid 0 STEAM_0:1:1\r\n");
  server->Serve("wrong.json", R"({"players":"none"})");
  const Case cases[] = {
      {"CutBeforeItsLength", [&] { return server->url("/cut/x"); }, BanListProblem::None,
       "Connection closed gracefully."},
      {"AnHtmlPage", [&] { return server->url("/page.html"); }, BanListProblem::NotAList, ""},
      {"JsonOfWrongTypes", [&] { return server->url("/wrong.json"); }, BanListProblem::NotAList, ""},
      {"FiveGigabytesAnnounced", [&] { return server->url("/raw/huge"); }, BanListProblem::TooLarge, ""},
      {"EndlessWithoutLength", [&] { return server->url("/endless"); }, BanListProblem::TooLarge, ""},
      {"Gone", [&] { return server->url("/status/404"); }, BanListProblem::None, "HTTP/1.0 404 Not Found"},
      {"DowngradedToHttp", [&] { return server->url("/redirect?to=http%3A%2F%2F127.0.0.1%2Fx"); },
       BanListProblem::None, "Redirect from https to http refused."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string address = c.address();
    // A good copy first, written where this address keeps its copy.
    ASSERT_TRUE(std::filesystem::create_directories(folder) || std::filesystem::is_directory(folder));
    std::ofstream(Native(BanListCopyPath(folder, address)), std::ios::binary) << kBanFile;
    BanListStored good = EmptyBanListState(address);
    good.updated = now - 60;
    ASSERT_TRUE(WriteBanListState(folder, good));

    const BanListOutcome failed = Run({BanListJob::Kind::Fetch, address, false});
    EXPECT_EQ(failed.kind, Kind::Failed);
    EXPECT_EQ(failed.problem, c.problem);
    if (c.problem == BanListProblem::None) {
      EXPECT_EQ(failed.error, c.error);
    }
    EXPECT_FALSE(failed.index);
    std::ifstream in(Native(BanListCopyPath(folder, address)), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kBanFile);
    const auto stored = ReadBanListState(folder, address);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->updated, now - 60) << "the last good update stays";
    EXPECT_FALSE(stored->lastError.empty());
  }
}

// The program closes while a host answers nothing: the fetch ends at once and leaves nothing behind.
TEST_F(BanListWorkerTest, StopEndsAWaitingFetchAtOnce) {
  worker->Queue({BanListJob::Kind::Fetch, server->url("/stall"), false});
  for (int i = 0; i < 100 && !worker->Busy(server->url("/stall")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the request reaches the server
  const auto started = std::chrono::steady_clock::now();
  worker->Stop();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  EXPECT_TRUE(worker->Take().empty());
  EXPECT_FALSE(std::filesystem::exists(Native(BanListCopyPath(folder, server->url("/stall")))));
  EXPECT_FALSE(std::filesystem::exists(Native(BanListStatePath(folder, server->url("/stall")))));
}

// On the window thread: a check while a list's host answers nothing does not wait for it, and says that
// the list has no copy yet; once the copy arrives, the check finds its players.
class BanListsProgramTest : public testing_support::ProgramTest {
 protected:
  static void SetUpTestSuite() { authority = new TestAuthority; }
  static void TearDownTestSuite() {
    delete authority;
    authority = nullptr;
  }
  BanListsProgramTest() {
    authority->TrustInThisProcess();
    Use(pump, logPane, calendar);
  }
  ~BanListsProgramTest() override {
    StopBanLists();
    BL() = BanListsState{};
  }
  static TestAuthority* authority;
  HttpTestServer server{authority->File("good.pem"), authority->File("good.key")};
};

TestAuthority* BanListsProgramTest::authority = nullptr;

TEST_F(BanListsProgramTest, ACheckNeverWaitsForASlowHost) {
  server.Serve("banned.cfg", kBanFile);
  // One worker asks one address after the other: the quick list first, so that its copy arrives while the
  // slow host still stalls.
  core::S().BanLists = {{true, "Quick", server.url("/banned.cfg")}, {true, "Slow", server.url("/stall")}};
  StartBanLists(dir.str() + "/lists");
  const PlayerTable players = {{"Bob", "7", "STEAM_0:1:12345", false}};

  std::vector<std::string> report;
  const auto started = std::chrono::steady_clock::now();
  AppendBanListSections(players, report);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(report.back(), "ERROR: No copy of the ban list \"Slow\" yet ! (not fetched yet)");

  // The quick list's copy arrives while the slow host still stalls.
  for (int i = 0; i < 200; ++i) {
    tmrBanListsTimer();
    report.clear();
    AppendBanListSections(players, report);
    if (report.size() == 5 && report[2] == "1 player in Quick.") break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(report, (std::vector<std::string>{"", "#7 Bob (STEAM_0:1:12345) aimbot", "1 player in Quick.", "",
                                              "ERROR: No copy of the ban list \"Slow\" yet ! (not fetched yet)"}));
  EXPECT_NE(std::find(logPane.lines.begin(), logPane.lines.end(), "Ban list \"Quick\" updated: 2 entries."),
            logPane.lines.end());
}

}  // namespace
}  // namespace checks
