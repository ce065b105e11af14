#include "checks/wonid_log.h"

#include <filesystem>

#include "console/poller.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

const std::string kHeading = "WONIDs.txt - Zandrovel WONID log file\r\n\r\n";

class WonidLogTest : public testing_support::ProgramTest {
 protected:
  WonidLogTest() { Use(logPane); }
};

TEST_F(WonidLogTest, PlayerIsLoggedOnceANewNameAgain) {
  for (int i = 0; i < 10; ++i) AppendWonidLog("123456", "Bob the Builder");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "123456 Bob the Builder\r\n");
  AppendWonidLog("123456", "Robert");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "123456 Bob the Builder\r\n123456 Robert\r\n");
  EXPECT_TRUE(logPane.lines.empty());
}

TEST_F(WonidLogTest, StoredLinesAreComparedByPrefix) {
  dir.Write(WonidLogName, kHeading + "  12345 Bobby  \r\n");
  AppendWonidLog("12345", "Bob");
  AppendWonidLog("12345", "Bobb");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "  12345 Bobby  \r\n") << "a stored Bobby counts for Bob";
  AppendWonidLog("12345", "Bobcat");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "  12345 Bobby  \r\n12345 Bobcat\r\n");
}

// The entry is compared in the trimmed form of the stored lines: a name that ends in a blank, an empty name
// or an empty WONID is found again instead of being added at every status table.
TEST_F(WonidLogTest, EntriesWithBlanksAtTheirEndsAreLoggedOnce) {
  const std::pair<const char*, const char*> players[] = {{"123456", "Bob "}, {"222", ""}, {"", "Ghost"}, {"333", "  "}};
  for (int round = 0; round < 3; ++round)
    for (const auto& [uniqueid, name] : players) AppendWonidLog(uniqueid, name);
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "123456 Bob \r\n222 \r\n Ghost\r\n333   \r\n");
}

TEST_F(WonidLogTest, AWonidWithoutANameIsNoPrefixOfAnother) {
  dir.Write(WonidLogName, kHeading + "2221 Ann\r\n");
  AppendWonidLog("222", "");
  AppendWonidLog("2221", "");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "2221 Ann\r\n222 \r\n");
}

TEST_F(WonidLogTest, LogWithoutFinalLineEndIsStillSearched) {
  dir.Write(WonidLogName, kHeading + "1 A\r\n2 B");
  AppendWonidLog("2", "B");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "1 A\r\n2 B");
}

// A CR inside a name or id would split the entry's line: the log, read back, would never hold the entry, and
// it would be added again at every status table.
TEST_F(WonidLogTest, LineEndsInsideANameOrIdStayOnTheEntrysLine) {
  for (int round = 0; round < 3; ++round) {
    AppendWonidLog("STEAM_0:1:5", "Bob\rthe\nBuilder");
    AppendWonidLog("12\r3", "Ann");
  }
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "STEAM_0:1:5 Bob the Builder\r\n12 3 Ann\r\n");
}

// An editor may leave the last line without its end: the new entry goes on a line of its own, and is found.
TEST_F(WonidLogTest, LogWithoutFinalLineEndGetsTheEntryOnANewLine) {
  for (const char* before : {"1 A", "1 A\r", "1 A\n", ""}) {
    dir.Write(WonidLogName, kHeading + before);
    AppendWonidLog("STEAM_0:0:2", "B");
    AppendWonidLog("STEAM_0:0:2", "B");
    const std::string ended = std::string(before) == "1 A" ? "1 A\r\n" : before;
    EXPECT_EQ(dir.Read(WonidLogName), kHeading + ended + "STEAM_0:0:2 B\r\n") << before;
  }
}

TEST_F(WonidLogTest, PlaceholdersAreNeverLogged) {
  for (const char* id : {"STEAM_ID_LAN", "STEAM_ID_PENDING", "VALVE_ID_LAN", "VALVE_ID_PENDING", "VALVE_ID_LOOPBACK",
                         "HLTV", "BOT", "UNKNOWN", "bot", "Steam_Id_Lan"})
    AppendWonidLog(id, "Somebody");
  EXPECT_FALSE(dir.Has(WonidLogName));
  AppendWonidLog("[U:1:4]", "Somebody");
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "[U:1:4] Somebody\r\n");
  EXPECT_TRUE(logPane.lines.empty());
}

TEST_F(WonidLogTest, UnusableLogIsReported) {
  std::filesystem::create_directory(dir.path() / WonidLogName);
  AppendWonidLog("1", "A");
  AppendWonidLog("2", "B");
  EXPECT_EQ(logPane.lines, std::vector<std::string>(2, "ERROR while adding WONID to log !"));
}

class WonidLogPollerTest : public testing_support::ProgramTest {
 protected:
  WonidLogPollerTest() {
    Use(calendar, pump, desktop, logPane);
    desktop.topWindows["Half-Life"] = 0x77;
  }
  void PollStatus() {
    dir.Write("condump000.txt",
              "#      name userid uniqueid frag time ping loss adr\r\n"
              "#  1 \"Player One\"   12 123456  3 10:02  45    0 1.2.3.4:27005\r\n"
              "#  2 \"Third\"   14 345678  7 01:15  30    0 9.10.11.12:27005\r\n3 users\r\n");
    console::tmrCondumpCheckTimer();
  }
};

TEST_F(WonidLogPollerTest, EveryStatusRowIsLoggedWhileLogIDsIsOn) {
  core::S().LogIDs = true;
  for (int i = 0; i < 3; ++i) PollStatus();
  EXPECT_EQ(dir.Read(WonidLogName), kHeading + "123456 Player One\r\n345678 Third\r\n");
  EXPECT_EQ(C().Players.size(), 2u);
}

TEST_F(WonidLogPollerTest, NothingIsLoggedWhileLogIDsIsOff) {
  PollStatus();
  EXPECT_FALSE(dir.Has(WonidLogName));
  EXPECT_EQ(C().Players.size(), 2u);
}

TEST_F(WonidLogPollerTest, LogFailureDoesNotTouchTheStatusTable) {
  core::S().LogIDs = true;
  std::filesystem::create_directory(dir.path() / WonidLogName);
  PollStatus();
  EXPECT_EQ(logPane.lines, std::vector<std::string>(2, "ERROR while adding WONID to log !"));
  EXPECT_EQ(C().Players.size(), 2u);
}

}  // namespace
}  // namespace checks
