/*
 * Exercises the 500 ms poll tmrCondumpCheckTimer against a console dump, condump000.txt, in the
 * temp dir. Each test writes a dump, runs one poll, and checks the answer file out.cfg, the key
 * presses, the log pane and the program's shared state. A dump is taken only when a game window is
 * found, and it is read from the mod directory or a sibling folder. Answers go to out.cfg in the
 * mod directory, followed by a press of the trigger key. The timer is off while a poll works and
 * back on afterwards.
 */
#include "console/poller.h"

#include <filesystem>
#include <fstream>

#include "support/program_fixture.h"

namespace console {
namespace {

// The status table's column header, placed in dumps that carry a status table.
const std::string kHeader = "#      name userid uniqueid frag time ping loss adr";

class PollerTest : public testing_support::ProgramTest {
 protected:
  // Gives a fixed timestamp for the log lines and a game window in the foreground, and switches
  // the timer on as the running program would.
  PollerTest() {
    Use(calendar, pump, desktop, keyboard, logPane, screen);
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    calendar.nowText = "13.12.2026 20:15:00";
    timers.tmrCondumpCheck.SetEnabled(true);
  }
  // Writes the dump and fires the timer once, which is one poll.
  void Poll(const std::string& dump) {
    dir.Write("condump000.txt", dump);
    tmrCondumpCheckTimer();
  }
  std::string Out() { return dir.Read("out.cfg"); }
};

TEST_F(PollerTest, WithoutTheGameTheDumpWaits) {
  // With no game window the dump is left in place and the timer stays on for the next poll.
  desktop.topWindows.clear();
  Poll("zvin\r\n");
  EXPECT_TRUE(dir.Has("condump000.txt"));
  EXPECT_FALSE(dir.Has("out.cfg"));
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

TEST_F(PollerTest, SteamsOwnSdlWindowIsNoGame) {
  desktop.topWindows.clear();
  // Steam's own window has the same class as the client's but belongs to steam.exe, so it is not
  // taken for the game.
  desktop.windowList = {{10, "SDL_app", "steam.exe"}};
  desktop.foreground = 10;
  Poll("zvin\r\n");
  EXPECT_TRUE(dir.Has("condump000.txt"));
  EXPECT_FALSE(dir.Has("out.cfg"));
}

TEST_F(PollerTest, TodaysClientIsServed) {
  desktop.topWindows.clear();
  // The same window class owned by hl.exe in the foreground is taken for the game.
  desktop.windowList = {{10, "SDL_app", "steam.exe"}, {20, "SDL_app", "hl.exe"}};
  desktop.foreground = 20;
  Poll("zvin\r\n");
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_NE(Out().find("Checking Blacklist"), std::string::npos);
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x7B});
}

TEST_F(PollerTest, DumpWrittenIntoASiblingFolderIsTakenFromThere) {
  // Half-Life/cstrike with the cstrike_hd a client of 2013 wrote its files into.
  const std::filesystem::path root = dir.path() / "Half-Life";
  std::filesystem::create_directories(root / "cstrike");
  std::filesystem::create_directories(root / "cstrike_hd");
  std::filesystem::current_path(root / "cstrike");
  core::G().ModDir = (root / "cstrike").string() + "\\";
  // The dump is only in the sibling folder, yet the answer must be written into the mod directory
  // and no condump.tmp may be left there.
  std::ofstream(root / "cstrike_hd" / "condump000.txt", std::ios::binary) << "zvtime\r\n";
  tmrCondumpCheckTimer();
  EXPECT_FALSE(std::filesystem::exists(root / "cstrike_hd" / "condump000.txt"));
  EXPECT_FALSE(std::filesystem::exists(root / "cstrike" / "condump.tmp"));
  ASSERT_TRUE(std::filesystem::exists(root / "cstrike" / "out.cfg")) << "the answer goes where exec finds it";
  std::ifstream out(root / "cstrike" / "out.cfg", std::ios::binary);
  EXPECT_NE(std::string(std::istreambuf_iterator<char>(out), {}).find("The Time"), std::string::npos);
}

TEST_F(PollerTest, CheckRequestAnswersAndAsksForTheNextDump) {
  // The line starting with "]" is left unanswered, so one answer is written. It ends with
  // "condump" so that the game's next dump carries the status table the check needs.
  Poll("]zvin\r\nzvin\r\n");
  EXPECT_EQ(Out(),
            "developer 1\r\necho\r\necho \"[ZV] Checking Blacklist (may take a few seconds) ...\"\r\n"
            "developer 0; condump\r\n\r\n");
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x7B});
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "[13.12.2026 20:15:00] zvin"}));
  EXPECT_EQ(checks::C().StatusAttempts, 1);
  EXPECT_EQ(checks::C().SayPrefix, "");
  EXPECT_FALSE(checks::C().CustomMode);
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_FALSE(dir.Has("condump.tmp"));
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

TEST_F(PollerTest, SayCustomRequest) {
  // SayCmd gets a blank appended to become SayPrefix, and zvsayc also switches on custom mode.
  core::S().SayCmd = "amx_say";
  Poll("zvsayc\r\n");
  EXPECT_NE(Out().find("Checking custom.cfg (may take a few seconds) ..."), std::string::npos);
  EXPECT_EQ(checks::C().SayPrefix, "amx_say ");
  EXPECT_TRUE(checks::C().CustomMode);
}

TEST_F(PollerTest, TwentiethRequestFails) {
  // Each zvin counts one status attempt. The twentieth attempt resets the count to 0 and reports
  // the failure instead of asking again.
  for (int i = 1; i <= 19; ++i) Poll("zvin\r\n");
  EXPECT_EQ(checks::C().StatusAttempts, 19);
  Poll("zvin\r\n");
  EXPECT_EQ(checks::C().StatusAttempts, 0);
  EXPECT_EQ(Out(), "echo \"[ZV] ERROR: Status command failed !\"\r\n\r\n");
  EXPECT_EQ(logPane.lines.back(), "[13.12.2026 20:15:00] ERROR: Status command failed !");
}

TEST_F(PollerTest, StatusTableWithoutPendingCheckGivesNoAnswer) {
  // A status table is read even with no check waiting: the players and the server name are kept,
  // but nothing is written and no key is pressed.
  Poll("hostname:  Srv\r\n" + kHeader + "\r\n# 1 \"A\" 4 111 0\r\n1 users\r\n");
  EXPECT_FALSE(dir.Has("out.cfg"));
  EXPECT_TRUE(keyboard.keys.empty());
  ASSERT_EQ(checks::C().Players.size(), 1u);
  EXPECT_EQ(checks::C().Players[0].uniqueid, "111");
  EXPECT_EQ(checks::C().ServerName, "Srv");
}

TEST_F(PollerTest, AnnouncementWhileInactive) {
  // With the anticheat switched off, the announcement only reports that it is inactive and keeps
  // no ticket.
  Poll("rididodoT1:127.0.0.1:5555\r\n");
  EXPECT_EQ(Out(), "developer 1\r\necho\r\necho \"[ZV] ANTICHEAT INACTIVE !\"\r\necho\r\ndeveloper 0\r\n\r\n");
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"[13.12.2026 20:15:00] ANTICHEAT INACTIVE !"});
  EXPECT_EQ(anticheat::AC().AcTicket, "");
}

TEST_F(PollerTest, AnnouncementWhileActiveTakesTicketHostAndPort) {
  core::S().ZVAC = true;
  Poll("rididodoT1:127.0.0.1:5555\r\n");
  EXPECT_EQ(anticheat::AC().AcTicket, "T1");
  EXPECT_EQ(anticheat::AC().AcHost, "127.0.0.1");
  EXPECT_EQ(anticheat::AC().AcPort, 5555);
  EXPECT_FALSE(dir.Has("out.cfg"));
}

TEST_F(PollerTest, ZvTimeAnswer) {
  // With zvin before zvtime in the dump, only zvtime is answered and logged.
  Poll("zvin\r\nzvtime\r\n");
  EXPECT_EQ(Out(), "developer 1\r\necho\r\necho \"[ZV] The Time: 13.12.2026 20:15:00\"\r\necho\r\ndeveloper 0\r\n\r\n");
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"", "[13.12.2026 20:15:00] zvtime", "The Time: 13.12.2026 20:15:00"}));
}

TEST_F(PollerTest, CountfragsAppendsKillLines) {
  dir.Write("kills.txt", "old\r\n");
  // The serial time is written with a decimal comma. Only kill lines before "countfrags" are
  // appended, and the zvtime after it gets no answer.
  calendar.nowSerial = 46369.5;
  Poll("A killed B with m4a1\r\nC died\r\ncountfrags\r\nD killed E with awp\r\nzvtime\r\n");
  EXPECT_EQ(dir.Read("kills.txt"), "old\r\n46369,5 A killed B with m4a1\r\n46369,5 C died\r\n");
  EXPECT_FALSE(dir.Has("out.cfg"));
}

TEST_F(PollerTest, ZvCondumpKeepsTheDump) {
  const std::string dump = "some text\r\nzvcondump\r\n";
  Poll(dump);
  EXPECT_EQ(dir.Read("zvcondump.txt"), dump);
  EXPECT_FALSE(dir.Has("out.cfg"));
}

TEST_F(PollerTest, ZvCondumpThatCannotKeepTheDumpSaysSo) {
  // A directory with the copy's name makes the copy fail.
  std::filesystem::create_directory(dir.path() / "zvcondump.txt");
  Poll("some text\r\nzvcondump\r\n");
  EXPECT_EQ(Out(),
            "developer 1\r\necho\r\necho \"[ZV] ERROR while copying condump000.txt to zvcondump.txt !\"\r\n"
            "developer 0\r\n\r\n");
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR while copying condump000.txt to zvcondump.txt !"});
  // Even after the failed copy, no condump.tmp is left behind.
  EXPECT_FALSE(dir.Has("condump.tmp"));
}

TEST_F(PollerTest, UnreadableDumpIsReported) {
  // A directory named like the dump cannot be read. It is logged as an error, and the timer stays
  // on.
  std::filesystem::create_directory(dir.path() / "condump000.txt");
  tmrCondumpCheckTimer();
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR while accessing condump000.txt !"});
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

TEST_F(PollerTest, IrcLinesGoToTheGameWhenNoDumpWaits) {
  irc::Relay().IrcQueue.push_back("echo \"[ZV] [IRC] <Bob> hi\"");
  tmrCondumpCheckTimer();
  // The queued line is written between the queue's two leading lines and a closing "developer 0"
  // and "echo". The queue is then left holding only those two leading lines.
  EXPECT_EQ(Out(), "developer 1\r\necho\r\necho \"[ZV] [IRC] <Bob> hi\"\r\ndeveloper 0\r\necho\r\n");
  EXPECT_EQ(irc::Relay().IrcQueue, (std::vector<std::string>{"developer 1", "echo"}));
  dir.Write("out.cfg", "kept");
  // With only the two leading lines queued, the poll writes nothing, so the "kept" file stays as
  // it was.
  tmrCondumpCheckTimer();
  EXPECT_EQ(Out(), "kept") << "two lines only: nothing to hand over";
}

TEST_F(PollerTest, TimerIsOffWhileWorking) {
  bool seenOff = false;
  // The hook runs while the poll handles window messages, and records whether the timer was ever
  // off then.
  pump.onProcessMessages = [&] { seenOff = seenOff || !timers.tmrCondumpCheck.enabled(); };
  Poll("zvin\r\n");
  EXPECT_TRUE(seenOff);
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

}  // namespace
}  // namespace console
