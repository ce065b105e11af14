#include "console/auto_check.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <filesystem>
#include <fstream>

#include "checks/auto_report.h"
#include "checks/check_state.h"
#include "checks/player_id.h"
#include "checks/marks.h"
#include "support/program_fixture.h"

namespace console {
namespace {

const std::string kHeader = "#      name userid uniqueid frag time ping loss adr";
const std::string kRequest = "echo zvauto; status; condump\r\n";
constexpr std::uint8_t kF12 = 0x7B;

// A status table: Bob is on the banned list, Alice is not.
std::string StatusDump(const std::string& rows) { return "zvauto\r\n" + kHeader + "\r\n" + rows + "2 users\r\n"; }
const std::string kBobAndAlice = "#  1 \"Bob\" 7 STEAM_0:1:12345 0 1:00 30 0\r\n"
                                 "#  2 \"Alice\" 8 STEAM_0:0:777 0 1:00 30 0\r\n";
const std::string kAliceOnly = "#  2 \"Alice\" 8 STEAM_0:0:777 0 1:00 30 0\r\n";

// The program in Half-Life/cstrike; the game writes its console log into Half-Life.
class AutoCheckTest : public testing_support::ProgramTest {
 protected:
  AutoCheckTest() {
    Use(calendar, pump, desktop, keyboard, logPane, screen, mainWindow);
    std::filesystem::create_directories(dir.path() / "Half-Life" / "cstrike");
    std::filesystem::current_path(dir.path() / "Half-Life" / "cstrike");
    core::G().ModDir = (dir.path() / "Half-Life" / "cstrike").string() + "\\";
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    calendar.nowText = "14.12.2026 21:00:00";
    core::S().AutoCheck = true;
    core::S().AutoVote = true;  // an automatic check never votes, whatever this says
    AS() = AutoCheckState{};
    checks::AR() = checks::AutoReportState{};
    checks::MS() = checks::MarksState{};
    Mod("blacklist_banned.cfg", "banid 0.000 STEAM_0:1:12345 // wallhack\r\n");
    StartAutoCheck();
  }
  ~AutoCheckTest() override {
    AS() = AutoCheckState{};
    checks::AR() = checks::AutoReportState{};
    checks::MS() = checks::MarksState{};
    std::filesystem::current_path(dir.path());
  }

  std::filesystem::path ModPath(const std::string& name) { return dir.path() / "Half-Life" / "cstrike" / name; }
  void Mod(const std::string& name, const std::string& text) { std::ofstream(ModPath(name), std::ios::binary) << text; }
  std::string ModText(const std::string& name) {
    std::ifstream in(ModPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The game prints a line into its console log.
  void Game(const std::string& line) {
    std::ofstream(dir.path() / "Half-Life" / "qconsole.log", std::ios::binary | std::ios::app) << line << "\r\n";
  }
  // Time passes; the timer looks.
  void After(std::uint32_t ms) {
    pump.tick += ms;
    tmrAutoCheckTimer();
  }
  // The game wrote a console dump; the poller takes it.
  void Dump(const std::string& text) {
    Mod("condump000.txt", text);
    tmrCondumpCheckTimer();
  }
  // zv.cfg ran, a player joined and the wait is over: the first trip.
  void JoinAndWait() {
    Game("execing zv.cfg");
    Game("Bob connected");
    After(500);
    After(AutoCheckQuietMs);
  }
  std::size_t Presses() const { return keyboard.keys.size(); }
};

TEST_F(AutoCheckTest, AListedPlayerIsShownAfterTwoTrips) {
  JoinAndWait();
  EXPECT_EQ(ModText("out.cfg"), kRequest);
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{kF12});
  Dump("]zvin\r\nzvin\r\nzvauto\r\n");
  EXPECT_EQ(ModText("out.cfg"), "condump\r\n\r\n") << "the status answer comes only after the asking line ran";
  EXPECT_EQ(Presses(), 2u);
  Dump(StatusDump(kBobAndAlice));
  EXPECT_EQ(ModText("out.cfg"),
            "developer 1\r\necho\r\n"
            "echo \"[ZV] Zandrovel automatic check: 1 new player\"\r\n"
            "echo \"[ZV] http://www.zandrovel.net - Result (2 players total) :\"\r\n"
            "echo\r\n"
            "echo \"[ZV] #7 Bob (STEAM_0:1:12345) wallhack\"\r\n"
            "echo \"[ZV] 1 player in blacklist_banned.cfg.\"\r\n"
            "developer 0\r\n\r\n");
  EXPECT_EQ(Presses(), 3u);
  const auto header = std::find(logPane.lines.begin(), logPane.lines.end(),
                                "[14.12.2026 21:00:00] Zandrovel automatic check: 1 new player");
  ASSERT_NE(header, logPane.lines.end());
  EXPECT_EQ(*(header - 1), "");
  EXPECT_EQ(*(header + 1), "#7 Bob (STEAM_0:1:12345) wallhack");
  EXPECT_EQ(*(header + 2), "1 player in blacklist_banned.cfg.");
  EXPECT_NE(ModText("Zandrovel.txt").find("Zandrovel automatic check: 1 new player\r\n"), std::string::npos);
}

TEST_F(AutoCheckTest, ACleanServerShowsAndLogsNothing) {
  JoinAndWait();
  Dump("zvauto\r\n");
  const auto logged = logPane.lines;
  Dump(StatusDump(kAliceOnly));
  EXPECT_EQ(ModText("out.cfg"), "condump\r\n\r\n") << "no answer after the second trip";
  EXPECT_EQ(Presses(), 2u);
  EXPECT_EQ(logPane.lines, logged);
  EXPECT_FALSE(std::filesystem::exists(ModPath("Zandrovel.txt")));
}

TEST_F(AutoCheckTest, APlayerIsShownOncePerMap) {
  JoinAndWait();
  Dump("zvauto\r\n");
  Dump(StatusDump(kBobAndAlice));
  ASSERT_EQ(Presses(), 3u);
  const std::string log = ModText("Zandrovel.txt");
  // Another player joins in the same map: Bob was shown already, and nobody new is listed.
  Game("Carl connected");
  After(500);
  After(AutoCheckGapMs);
  ASSERT_EQ(Presses(), 4u);
  Dump("zvauto\r\n");
  Dump(StatusDump(kBobAndAlice));
  EXPECT_EQ(Presses(), 5u) << "the request's two presses, no report";
  EXPECT_EQ(ModText("Zandrovel.txt"), log);
  // A new map: Bob may be shown again.
  Game("Server # 2");
  After(500);
  After(AutoCheckGapMs);
  Dump("zvauto\r\n");
  Dump(StatusDump(kBobAndAlice));
  EXPECT_EQ(Presses(), 8u);
  EXPECT_NE(ModText("out.cfg").find("automatic check: 1 new player"), std::string::npos);
}

TEST_F(AutoCheckTest, ThePlayersOwnZvinCountsAsShown) {
  Game("execing zv.cfg");
  After(500);
  Dump("zvin\r\n");
  Dump("zvin\r\n" + kHeader + "\r\n" + kBobAndAlice + "2 users\r\n");
  ASSERT_NE(ModText("out.cfg").find("#7 Bob"), std::string::npos);
  const std::size_t presses = Presses();
  Game("Carl connected");
  After(500);
  After(AutoCheckQuietMs);
  Dump("zvauto\r\n");
  Dump(StatusDump(kBobAndAlice));
  EXPECT_EQ(Presses(), presses + 2) << "Bob was shown by zvin in this map";
}

TEST_F(AutoCheckTest, AMarkedPlayerIsListedButATrustedOneIsNot) {
  checks::MS().marks = {{"[U:1:1554]", "suspicious", "", "Alice", 0}};  // STEAM_0:0:777
  EXPECT_EQ(checks::ListedPlayers({{"Alice", "8", "STEAM_0:0:777"}, {"Dan", "9", "STEAM_0:0:5"}}),
            (std::vector<bool>{true, false}));
  checks::MS().marks = {{"[U:1:24691]", "trusted", "", "Bob", 0}};  // STEAM_0:1:12345, on the banned list
  EXPECT_EQ(checks::ListedPlayers({{"Bob", "7", "STEAM_0:1:12345"}}), std::vector<bool>{false});
  checks::MS().marks.clear();
  core::S().BrowsePB = false;  // the banned list is not used
  EXPECT_EQ(checks::ListedPlayers({{"Bob", "7", "STEAM_0:1:12345"}}), std::vector<bool>{false});
}

TEST_F(AutoCheckTest, TheHeaderCountsTheNamedPlayers) {
  EXPECT_EQ(checks::AutoCheckHeader(1), "Zandrovel automatic check: 1 new player");
  EXPECT_EQ(checks::AutoCheckHeader(2), "Zandrovel automatic check: 2 new players");
}

TEST_F(AutoCheckTest, TheWaitEndsWhenJoinsStopOrAfterFiveSeconds) {
  Game("execing zv.cfg");
  // Ten joins within two seconds: one check, after them.
  for (int i = 0; i < 10; ++i) {
    Game("Player" + std::to_string(i) + " connected");
    After(200);
  }
  EXPECT_EQ(Presses(), 0u);
  After(AutoCheckQuietMs);
  EXPECT_EQ(Presses(), 1u);
  Dump("zvauto\r\n");
  Dump(StatusDump(kAliceOnly));
  ASSERT_EQ(Presses(), 2u);
  // Joins that never stop: the wait still ends 5 s after the first.
  After(AutoCheckGapMs);
  for (std::uint32_t waited = 0; waited < AutoCheckLongestWaitMs; waited += 1000) {
    Game("Steady connected");
    After(1000);
  }
  EXPECT_EQ(Presses(), 2u);
  Game("Steady connected");
  After(1000);
  EXPECT_EQ(Presses(), 3u);
}

TEST_F(AutoCheckTest, AtMostOneCheckEveryThirtySeconds) {
  JoinAndWait();
  Dump("zvauto\r\n");
  Dump(StatusDump(kAliceOnly));
  ASSERT_EQ(Presses(), 2u);
  Game("Carl connected");
  After(500);
  After(AutoCheckQuietMs);
  After(AutoCheckGapMs - 2 * AutoCheckQuietMs);
  EXPECT_EQ(Presses(), 2u);
  After(AutoCheckQuietMs);
  EXPECT_EQ(Presses(), 3u) << "the check waited, it was not dropped";
}

TEST_F(AutoCheckTest, WaitsForTheGameInFront) {
  desktop.foreground = 0x99;
  JoinAndWait();
  After(5000);
  EXPECT_EQ(Presses(), 0u);
  EXPECT_FALSE(std::filesystem::exists(ModPath("out.cfg")));
  desktop.foreground = 0x77;
  After(500);
  EXPECT_EQ(ModText("out.cfg"), kRequest);
  EXPECT_EQ(Presses(), 1u);
}

TEST_F(AutoCheckTest, NothingBeforeThisRunsZvCfgHasRun) {
  Game("Bob connected");
  After(500);
  After(5000);
  EXPECT_EQ(Presses(), 0u) << "the key may still be the player's own";
  // A dump of this run shows the game has the program's aliases.
  Dump("zvhelp\r\n");
  const std::size_t presses = Presses();
  After(500);
  EXPECT_EQ(Presses(), presses + 1);
  EXPECT_EQ(ModText("out.cfg"), kRequest);
}

TEST_F(AutoCheckTest, WaitsWhileThePlayersOwnCheckIsPending) {
  Game("execing zv.cfg");
  After(500);
  Dump("zvin\r\n");  // the player's check asks for its table
  ASSERT_EQ(checks::C().StatusAttempts, 1);
  Game("Bob connected");
  After(500);
  After(5000);
  EXPECT_EQ(Presses(), 1u) << "only the player's own request";
  Dump("zvin\r\n" + kHeader + "\r\n" + kAliceOnly + "1 users\r\n");
  After(500);
  EXPECT_EQ(ModText("out.cfg"), kRequest);
}

TEST_F(AutoCheckTest, ACommandOfThePlayerWins) {
  JoinAndWait();
  Dump("zvauto\r\nzvtime\r\n");
  EXPECT_NE(ModText("out.cfg").find("The Time"), std::string::npos);
  EXPECT_EQ(AS().trip, AutoTrip::None);
  // The status answer of the dropped check shows nothing.
  Dump(StatusDump(kBobAndAlice));
  EXPECT_EQ(ModText("out.cfg").find("automatic"), std::string::npos);
}

TEST_F(AutoCheckTest, ATripWithoutItsDumpIsDroppedAfterTenSeconds) {
  JoinAndWait();
  After(AutoCheckTripMs + 500);
  EXPECT_EQ(AS().trip, AutoTrip::None);
  Dump("zvauto\r\n");
  EXPECT_EQ(ModText("out.cfg"), kRequest) << "a late dump is no longer answered";
  EXPECT_EQ(Presses(), 1u);
}

TEST_F(AutoCheckTest, TheOptionSwitchedOffDuringTheWaitPressesNothing) {
  Game("execing zv.cfg");
  Game("Bob connected");
  After(500);
  core::S().AutoCheck = false;
  AutoCheckSwitched();
  Game("Alice connected");
  After(AutoCheckLongestWaitMs);
  After(AutoCheckLongestWaitMs);
  EXPECT_EQ(Presses(), 0u);
  EXPECT_FALSE(timers.tmrAutoCheck.enabled());
  EXPECT_TRUE(ModText("zv.cfg").ends_with("alias zandrovel \"condump\"\r\n")) << "the key is no longer bound";
}

TEST_F(AutoCheckTest, SwitchingOnBindsTheKeyInZvCfgAndGivesTheHintOnce) {
  core::S().AutoCheck = false;
  AutoCheckSwitched();
  core::S().AutoCheck = true;
  AutoCheckSwitched();
  EXPECT_TRUE(timers.tmrAutoCheck.enabled());
  const std::string script = ModText("zv.cfg");
  EXPECT_TRUE(script.ends_with("alias zandrovel \"condump\"\r\nbind f12 zvout\r\n")) << script;
  core::S().AutoCheck = false;
  AutoCheckSwitched();
  core::S().AutoCheck = true;
  AutoCheckSwitched();
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), std::string(CondebugHint)), 1);
}

TEST_F(AutoCheckTest, TheHintComesWhenTheGameRunsTwoMinutesWithoutALog) {
  After(500);
  After(CondebugHintMs - 1000);
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), std::string(CondebugHint)), 0);
  After(1000);
  After(CondebugHintMs * 2);
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), std::string(CondebugHint)), 1);
}

TEST_F(AutoCheckTest, NoHintWhileTheLogGrows) {
  After(500);
  for (std::uint32_t t = 0; t < CondebugHintMs * 2; t += 30000) {
    Game("some line");
    After(30000);
  }
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), std::string(CondebugHint)), 0);
}

TEST_F(AutoCheckTest, ACloseDuringTheWaitPressesNothing) {
  Game("execing zv.cfg");
  Game("Bob connected");
  After(500);
  core::BeginClosing();
  After(AutoCheckLongestWaitMs);
  EXPECT_EQ(Presses(), 0u);
  EXPECT_FALSE(std::filesystem::exists(ModPath("out.cfg")));
}

TEST_F(AutoCheckTest, ACloseDuringTheTripsPressesNothingMore) {
  JoinAndWait();
  ASSERT_EQ(Presses(), 1u);
  core::BeginClosing();
  Dump("zvauto\r\n");
  Dump(StatusDump(kBobAndAlice));
  EXPECT_EQ(Presses(), 1u);
  EXPECT_EQ(ModText("out.cfg"), kRequest);
}

TEST_F(AutoCheckTest, ACloseWhileTheKeyWaitsPressesNothing) {
  Game("execing zv.cfg");
  Game("Bob connected");
  After(500);
  pump.onProcessMessages = [] { core::BeginClosing(); };  // the close comes while the key press waits
  After(AutoCheckQuietMs);
  EXPECT_EQ(Presses(), 0u);
}

TEST_F(AutoCheckTest, AJoiningNameNeverReachesOutCfg) {
  Game("execing zv.cfg");
  Game("x\";quit;\"\x07 connected");
  After(500);
  After(AutoCheckQuietMs);
  EXPECT_EQ(ModText("out.cfg"), kRequest);
  // The table's names reach the game only as console text: no quote, no control character.
  Dump("zvauto\r\n");
  Dump(StatusDump("#  1 \"Bob;quit\x07\" 7 STEAM_0:1:12345 0 1:00 30 0\r\n"));
  EXPECT_NE(ModText("out.cfg").find("echo \"[ZV] #7 Bob;quit (STEAM_0:1:12345) wallhack\"\r\n"), std::string::npos);
}

// The watch of the game's folder (inotify here) tells of a new log line at once, without the timer.
TEST_F(AutoCheckTest, TheWatchOfTheGamesFolderReadsANewLineAtOnce) {
  std::atomic<int> woken = 0;
  mainWindow.makeFolderWatch = [&] { return platform::StartFolderWatch([&] { return ++woken, true; }); };
  AS() = AutoCheckState{};
  StartAutoCheck();
  ASSERT_NE(AS().watch, nullptr);
  Game("Bob connected");
  for (int i = 0; i < 1000 && woken == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(woken, 0);
  OnGameLogFolderChange();
  EXPECT_TRUE(AS().waiting);
  AS() = AutoCheckState{};  // the watch ends before the counter it wakes
}

// With Steam's records in checks (a key set, the tick on), a player with a Steam ban is a finding too; the
// record here is known from the last ten minutes, so nothing is asked.
TEST_F(AutoCheckTest, APlayerWithSteamBansIsNamedWhileChecksShowSteamRecords) {
  core::S().SteamApiKey = "0123456789abcdef0123456789abcdef";
  online::SteamBanRecord vac;
  vac.vacBanned = true;
  vac.vacBans = 1;
  vac.daysSinceLastBan = 40;
  checks::C().SteamBans[checks::SteamId64Of("STEAM_0:0:777")] = {vac, std::nullopt, pump.tick};
  for (const bool on : {false, true}) {
    core::S().SteamInChecks = on;
    checks::AR() = checks::AutoReportState{};
    if (on) After(AutoCheckGapMs);  // one automatic check every 30 s at most
    Mod("out.cfg", "");
    JoinAndWait();
    Dump("zvauto\r\n");
    Dump(StatusDump(kAliceOnly));
    const std::string out = ModText("out.cfg");
    if (!on) {
      EXPECT_EQ(out.find("automatic check"), std::string::npos) << "Alice is listed nowhere else";
      continue;
    }
    EXPECT_NE(out.find("[ZV] Zandrovel automatic check: 1 new player\""), std::string::npos) << out;
    EXPECT_NE(out.find("[ZV] #8 Alice (STEAM_0:0:777) 1 VAC ban, last ban 40 days ago, private profile\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("[ZV] 1 player with Steam bans.\""), std::string::npos) << out;
  }
}

}  // namespace
}  // namespace console
