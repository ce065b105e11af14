/*
 * Tests CheckReport, which turns the check state's player table into out.cfg lines for the game
 * console, log pane lines, a check log entry and an optional vote line. It then sends a key,
 * empties the table and sets StatusAttempts to 0. The fixture starts with a banned list that hits
 * Bob and a custom list that hits Ann, with the game window in front. The cases cover counts,
 * missing lists, the choice and filtering of the vote target, and said reports delivered one
 * out.cfg per line. They also cover log creation and failure, and quotes and control bytes from
 * names and comments kept off console lines. The last tests run the whole path from a condump file
 * through the poller's timer.
 */
#include "checks/check_report.h"

#include <filesystem>

#include "checks/list_search.h"
#include "console/poller.h"
#include "core/text.h"
#include "core/version.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// The header as it reaches the console: ProgramVersion followed by the DumpTime set in the
// fixture.
const std::string kHeader =
    "echo \"[ZV] Zandrovel " + std::string(core::ProgramVersion) + " check on 13.12.2026 20:15:00\"";
// Each check log entry starts with a line of 54 dashes.
const std::string kSeparator(54, '-');

class CheckReportTest : public testing_support::ProgramTest {
 protected:
  CheckReportTest() {
    Use(calendar, pump, desktop, keyboard, logPane);
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    CheckState& d = C();
    d.DumpTime = "13.12.2026 20:15:00";
    d.ServerName = "Srv";
    d.ServerAddress = "1.2.3.4:27015";
    d.StatusAttempts = 1;
    d.Players = {{"Bob", "7", "123456", false}, {"Ann", "9", "654321", false}};
    // A ban time written with decimals still matches Bob's numeric id.
    dir.Write(BlacklistFileName, "banid 0.000 123456 // aimbot\r\n");
    dir.Write(CustomFileName, "654321 teamkiller\r\n");
  }
  std::vector<std::string> Out() { return core::SplitTextLines(dir.Read("out.cfg")); }
};

TEST_F(CheckReportTest, PrivateReportOfTwoPlayersWithOneHit) {
  CheckReport();
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", kHeader,
                                             "echo \"[ZV] http://www.zandrovel.net - Result (2 players total) :\"",
                                             "echo", "echo \"[ZV] #7 Bob (123456) aimbot\"",
                                             "echo \"[ZV] 1 player in blacklist_banned.cfg.\"", "developer 0", ""}));
  // After out.cfg is written, exactly one key is sent to the game window.
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x7B});
  EXPECT_EQ(C().StatusAttempts, 0);
  // Once reported, the check is no longer pending and the table is emptied.
  EXPECT_TRUE(C().Players.empty());
}

// A list that cannot be searched never reads as a clean server: the failure stands in the game's report.
TEST_F(CheckReportTest, MissingListShowsItsFailureInTheGame) {
  std::filesystem::remove(dir.path() / BlacklistFileName);
  CheckReport();
  EXPECT_EQ(
      Out(),
      (std::vector<std::string>{
          "developer 1", "echo", kHeader, "echo \"[ZV] http://www.zandrovel.net - Result (2 players total) :\"", "echo",
          "echo \"[ZV] ERROR: Could not load blacklist_banned.cfg from your mod directory !\"", "developer 0", ""}));
  // A list that cannot be loaded names no player, so no log entry is made.
  EXPECT_FALSE(dir.Has(CheckLogName));
}

struct VoteCase {
  const char* label;
  bool autoVote;
  bool avk;
  std::string list;
  std::string userid;
  // The line expected just before the final empty string of out.cfg: either the vote or "developer
  // 0".
  std::string lastLine;
};

class VoteCases : public CheckReportTest, public ::testing::WithParamInterface<VoteCase> {};

TEST_P(VoteCases, VoteLineAfterTheReport) {
  const VoteCase& c = GetParam();
  core::S().AutoVote = c.autoVote;
  core::S().AVK = c.avk;
  // Only Bob's row changes, so the userid cases test the value a vote would be sent with.
  C().Players[0].userid = c.userid;
  dir.Write(BlacklistFileName, c.list);
  CheckReport();
  const auto out = Out();
  ASSERT_GE(out.size(), 2u);
  EXPECT_EQ(out[out.size() - 2], c.lastLine);
}

INSTANTIATE_TEST_SUITE_P(
    Report, VoteCases,
    ::testing::Values(
        VoteCase{"NoAutoVote", false, false, "banid 0 123456\r\n", "7", "developer 0"},
        VoteCase{"Vote", true, false, "banid 0 123456\r\n", "7", "vote 7"},
        VoteCase{"AdminVoteKick", true, true, "banid 0 123456\r\n", "7", "admin_vote_kick 7"},
        VoteCase{"NoHitNoVote", true, false, "banid 0 111\r\n", "7", "developer 0"},
        VoteCase{"FirstHitOfTheFileIsTheTarget", true, false, "banid 0 654321\r\nbanid 0 123456\r\n", "7", "vote 9"},
        VoteCase{"UseridWithCommandsGetsNoVote", true, false, "banid 0 123456\r\n", "1;unbindall", "developer 0"},
        VoteCase{"UseridWithBlankGetsNoVote", true, true, "banid 0 123456\r\n", "1 2", "developer 0"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CheckReportTest, OnePlayerHeader) {
  // Keeps only Bob, so the header uses the singular "player".
  C().Players.resize(1);
  CheckReport();
  EXPECT_EQ(Out()[3], "echo \"[ZV] http://www.zandrovel.net - Result (1 player total) :\"");
}

TEST_F(CheckReportTest, EmptyTableGivesNothing) {
  C().Players.clear();
  CheckReport();
  // An empty table writes no out.cfg and no log and adds nothing to the pane, yet the pending
  // count is still reset.
  EXPECT_FALSE(dir.Has("out.cfg"));
  EXPECT_FALSE(dir.Has(CheckLogName));
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_EQ(C().StatusAttempts, 0);
}

TEST_F(CheckReportTest, WithoutUsableSearchOnlyTheHeaderLines) {
  core::Settings& s = core::S();
  s.BrowsePB = false;
  s.BrowseLive = true;
  // The local list search is off and only the online search is chosen, so with an empty password
  // no search runs. Only the four opening lines are written, and nothing is logged.
  s.LiveName = "me";
  // The online search needs both credentials.
  for (const char* pass : {""}) {
    s.LivePass = pass;
    C().Players = {{"Bob", "7", "123456", false}};
    CheckReport();
    EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", kHeader,
                                               "echo \"[ZV] http://www.zandrovel.net - Result (1 player total) :\"",
                                               "developer 0", ""}))
        << "LivePass " << pass;
  }
  EXPECT_FALSE(dir.Has(CheckLogName));
}

TEST_F(CheckReportTest, CustomCheckNeverLogsNorVotes) {
  core::S().AutoVote = true;
  C().CustomMode = true;
  // A custom check lists Ann's custom.cfg hit, yet neither logs it nor votes, even with AutoVote
  // on.
  CheckReport();
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", kHeader,
                                             "echo \"[ZV] http://www.zandrovel.net - Result (2 players total) :\"",
                                             "echo", "echo \"[ZV] #9 Ann (654321) teamkiller\"",
                                             "echo \"[ZV] 1 player in custom.cfg.\"", "developer 0", ""}));
  EXPECT_FALSE(dir.Has(CheckLogName));
}

// Said lines go out one out.cfg at a time; the test sees each while the program waits.
class SaidReportTest : public CheckReportTest {
 protected:
  // Every out.cfg written for a said line is copied into said as the program waits.
  SaidReportTest() { RecordSaidLines(said); }
  std::vector<std::string> said;
};

TEST_F(SaidReportTest, EachNonEmptyLineIsSaidAlone) {
  C().SayPrefix = "say ";
  CheckReport();
  // Empty lines and developer lines are not said. Each said line has the prefix in place of echo
  // and "[ZV] ", is quoted and ends in CRLF.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "say \"Zandrovel " + std::string(core::ProgramVersion) + " check on 13.12.2026 20:15:00\"\r\n",
                      "say \"http://www.zandrovel.net - Result (2 players total) :\"\r\n",
                      "say \"#7 Bob (123456) aimbot\"\r\n", "say \"1 player in blacklist_banned.cfg.\"\r\n"}));
  // One key per said line: four lines, four keys.
  EXPECT_EQ(keyboard.keys.size(), 4u);
  EXPECT_TRUE(C().Players.empty());
}

TEST_F(SaidReportTest, NoVoteAfterASaidReport) {
  core::S().AutoVote = true;
  C().SayPrefix = "amx_say ";
  CheckReport();
  ASSERT_EQ(said.size(), 4u);
  // The count line is the last thing said, so no vote follows a said report.
  EXPECT_EQ(said.back(), "amx_say \"1 player in blacklist_banned.cfg.\"\r\n");
}

TEST_F(CheckReportTest, LogFileIsCreatedWithItsHeadingThenAppended) {
  CheckReport();
  // One log entry is made up of the separator, the address with the quoted server name, a blank
  // line, the header and result line without echo or "[ZV]", a blank line, then the hits, the
  // count and a blank line.
  const std::string report = kSeparator + "\r\n1.2.3.4:27015 \"Srv\"\r\n\r\nZandrovel " + core::ProgramVersion +
                             " check on 13.12.2026 20:15:00\r\n"
                             "http://www.zandrovel.net - Result (2 players total) :\r\n\r\n"
                             "#7 Bob (123456) aimbot\r\n1 player in blacklist_banned.cfg.\r\n\r\n";
  // The heading line is written only when the file is created.
  EXPECT_EQ(dir.Read(CheckLogName), "Zandrovel.txt - Zandrovel log file\r\n\r\n" + report);
  // The report lines go to the pane first, then the two messages about the log file.
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"#7 Bob (123456) aimbot", "1 player in blacklist_banned.cfg.",
                                      "Creating/opening Zandrovel.txt.", "Zandrovel.txt written successfully."}));
  // The table is refilled because the first report emptied it.
  C().Players = {{"Bob", "7", "123456", false}, {"Ann", "9", "654321", false}};
  // With the log set to owner_read only, the second report must still append a second identical
  // entry.
  std::filesystem::permissions(dir.path() / CheckLogName, std::filesystem::perms::owner_read);
  CheckReport();
  EXPECT_EQ(dir.Read(CheckLogName), "Zandrovel.txt - Zandrovel log file\r\n\r\n" + report + report)
      << "a read-only log is made writable";
}

TEST_F(CheckReportTest, NoLogFileWithoutHitOrWithoutAutoSave) {
  // No hit, so no log.
  dir.Write(BlacklistFileName, "banid 0 111\r\n");
  CheckReport();
  EXPECT_FALSE(dir.Has(CheckLogName));
  dir.Write(BlacklistFileName, "banid 0 123456\r\n");
  // Later, with AutoSave off, a hit is shown in out.cfg but still not logged.
  core::S().AutoSave = false;
  C().Players = {{"Bob", "7", "123456", false}};
  CheckReport();
  EXPECT_FALSE(dir.Has(CheckLogName));
  EXPECT_TRUE(dir.Has("out.cfg"));
}

TEST_F(CheckReportTest, LogFileFailureEndsTheEventWithoutOutput) {
  // A directory named like the log makes opening it fail.
  std::filesystem::create_directory(dir.path() / CheckLogName);
  CheckReport();
  EXPECT_EQ(logPane.lines.back(), "ERROR while creating/opening Zandrovel.txt !");
  // After the failure nothing reaches the game: no out.cfg and no key. The rows stay, though the
  // pending count is reset.
  EXPECT_FALSE(dir.Has("out.cfg"));
  EXPECT_TRUE(keyboard.keys.empty());
  EXPECT_EQ(C().Players.size(), 2u) << "the table keeps its rows";
  EXPECT_EQ(C().StatusAttempts, 0);
}

// The commands the game runs from one line of out.cfg: split at ';' outside double quotes, as its console
// does; each command is returned as its words with the quotes removed.
std::vector<std::vector<std::string>> ConsoleCommands(const std::string& line) {
  // Worked example: `echo "a;b"; vote 7` gives {{echo, a;b}, {vote, 7}}. A quote toggles quoting,
  // and outside quotes a ';' starts a new command and a space ends a word. Runs of spaces give no
  // empty words.
  std::vector<std::vector<std::string>> commands(1);
  std::string word;
  bool quoted = false;
  auto endWord = [&] {
    if (!word.empty()) commands.back().push_back(word);
    word.clear();
  };
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      endWord();
      commands.emplace_back();
    } else if (c == ' ' && !quoted) {
      endWord();
    } else {
      word += c;
    }
  }
  endWord();
  return commands;
}

// Crafted player names and list comments: whatever they hold, the game runs nothing but echo, say,
// developer and the one vote.
TEST_F(CheckReportTest, CraftedNamesAndCommentsRunNoCommands) {
  core::S().AutoVote = true;
  // A name holding a double quote makes the rest of the row fill userid and uniqueid with other text.
  C().Players = {{"Evil", "1;unbindall", "123456", false}, {"Quote\" ; bind w kill ; echo \"", "9", "654321", false}};
  // Both comments try to close the quote and add commands; Ann (654321) comes first in the file.
  dir.Write(BlacklistFileName, "banid 0 654321 // \"; quit; say \"x\r\nbanid 0 123456 // ;\"quit\r\n");
  CheckReport();
  std::vector<std::string> votes;
  for (const std::string& line : Out()) {
    if (line.empty()) continue;
    const auto commands = ConsoleCommands(line);
    // Each non-empty line must parse as exactly one command.
    ASSERT_EQ(commands.size(), 1u) << line;
    const std::string& name = commands[0][0];
    EXPECT_TRUE(name == "echo" || name == "developer" || name == "vote") << line;
    if (name == "vote") votes.push_back(line);
  }
  // Ann is the first hit in the file and her userid is clean, so she gets the only vote. Evil's
  // userid with ';' could never be voted.
  EXPECT_EQ(votes, std::vector<std::string>{"vote 9"});
  // The first hit line is Ann's, in file order. The quotes are removed, which leaves the double
  // space after "echo" where a quote stood.
  EXPECT_EQ(Out()[5], "echo \"[ZV] #9 Quote ; bind w kill ; echo  (654321) ; quit; say x\"");
  // The log entry keeps the name and comment with their quotes.
  EXPECT_NE(dir.Read(CheckLogName).find("#9 Quote\" ; bind w kill ; echo \" (654321) \"; quit; say \"x"),
            std::string::npos)
      << "the log file keeps the report as it is";
}

TEST_F(SaidReportTest, CraftedCommentIsSaidWithoutQuotes) {
  C().SayPrefix = "say ";
  dir.Write(BlacklistFileName, "banid 0 123456 // x\" ; quit ; \"\r\n");
  CheckReport();
  ASSERT_EQ(said.size(), 4u);
  // Removing the quotes from `x" ; quit ; "` leaves "x ; quit ; ", and the trailing blank is then
  // dropped.
  EXPECT_EQ(said[2], "say \"#7 Bob (123456) x ; quit ;\"\r\n");
}

struct ConsoleTextCase {
  std::string name;     // as the status table gave it
  std::string comment;  // as the banned list holds it
  const char* line;     // the report line as the console gets it
};

// CR, LF and NUL are removed without leaving a space. Tab, 0x01, ESC and DEL go too, but the
// printable "[2J" after ESC stays. Quotes go from both names and comments.
const ConsoleTextCase kConsoleTextCases[] = {
    {"Bo\rquit", "aimbot", "#7 Boquit (123456) aimbot"},
    {"Bo\nquit", "aimbot", "#7 Boquit (123456) aimbot"},
    {std::string("Bo\0b", 4), "aimbot", "#7 Bob (123456) aimbot"},
    {"Tab\tName\x01", "wall\x1b[2Jhack\x7f", "#7 TabName (123456) wall[2Jhack"},
    {"\"Q\"", "say \"x\"", "#7 Q (123456) say x"},
};

// Names chosen by other players and comments of a downloaded list go into console lines: no quote and no
// control byte gets there, so no part of them can end the line and run as a command of its own.
TEST_F(CheckReportTest, ControlBytesAndQuotesNeverReachTheShownReport) {
  for (const ConsoleTextCase& c : kConsoleTextCases) {
    // Restored each round because every report resets the count and empties the table.
    C().StatusAttempts = 1;
    C().Players = {{c.name, "7", "123456", false}};
    dir.Write(BlacklistFileName, "banid 0 123456 // " + c.comment + "\r\n");
    CheckReport();
    const auto out = Out();
    ASSERT_GE(out.size(), 6u) << c.line;
    EXPECT_EQ(out[5], std::string("echo \"[ZV] ") + c.line + "\"") << c.line;
  }
}

TEST_F(SaidReportTest, ControlBytesAndQuotesNeverReachTheSaidReport) {
  for (const ConsoleTextCase& c : kConsoleTextCases) {
    said.clear();
    C().SayPrefix = "say ";
    C().StatusAttempts = 1;
    C().Players = {{c.name, "7", "123456", false}};
    dir.Write(BlacklistFileName, "banid 0 123456 // " + c.comment + "\r\n");
    CheckReport();
    ASSERT_GE(said.size(), 3u) << c.line;
    EXPECT_EQ(said[2], std::string("say \"") + c.line + "\"\r\n") << c.line;
  }
}

TEST(ConsoleTextTest, OnlyQuotesAndControlBytesGo) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain text; with [marks] & \xe4\xf6\xfc", "plain text; with [marks] & \xe4\xf6\xfc"},
      {"a\"b\"", "ab"},
      {std::string("c\r\nd\0e\tf\x01\x1f\x7fg", 13), "cdefg"},
      {"", ""},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(core::ConsoleText(text), shown) << text;
}

TEST_F(CheckReportTest, PendingCheckIsReportedWhenTheStatusTableArrives) {
  C() = CheckState{};
  timers.tmrCondumpCheck.SetEnabled(true);
  // The dump has only the command's echo and no status table, so the check stays pending with
  // StatusAttempts at 1.
  dir.Write("condump000.txt", "]zvin\r\nzvin\r\n");
  console::tmrCondumpCheckTimer();
  ASSERT_EQ(C().StatusAttempts, 1);
  // The second dump adds hostname, address and one table row, and the same timer tick then makes
  // the report.
  dir.Write("condump000.txt",
            "]zvin\r\nzvin\r\nhostname:  Srv\r\ntcp/ip  :  1.2.3.4:27015\r\n"
            "#      name userid uniqueid frag time ping loss adr\r\n"
            "#  1 \"Bob\"   7 123456  3 10:02  45    0 1.2.3.4:27005\r\n1 users\r\n");
  console::tmrCondumpCheckTimer();
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", kHeader,
                                             "echo \"[ZV] http://www.zandrovel.net - Result (1 player total) :\"",
                                             "echo", "echo \"[ZV] #7 Bob (123456) aimbot\"",
                                             "echo \"[ZV] 1 player in blacklist_banned.cfg.\"", "developer 0", ""}));
  EXPECT_EQ(C().StatusAttempts, 0);
  EXPECT_TRUE(C().Players.empty());
  EXPECT_NE(dir.Read(CheckLogName).find("1.2.3.4:27015 \"Srv\"\r\n"), std::string::npos);
  // The timer stays enabled after the report.
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

// Today's client: Steam ids and placeholders in rows without an address column; the banned list names the
// players in four spellings. The report names exactly those players, in the table's spelling, and counts
// the placeholders among the players total.
TEST_F(CheckReportTest, TodaysStatusTableAgainstSteamIdsInEveryForm) {
  C() = CheckState{};
  core::S().AutoVote = true;
  dir.Write(BlacklistFileName,
            "banid 0.0 STEAM_ID_LAN // everybody on a LAN\r\nbanid 0.0 [U:1:1555] // smurf\r\n"
            "banid 0.0 76561197960265730\r\nbanid 0.0 STEAM_1:0:3 // wallhack\r\nbanid 0.0 BOT\r\n"
            "banid 0.0 STEAM_0:1:1 // W off by one\r\n");
  timers.tmrCondumpCheck.SetEnabled(true);
  // This dump uses LF alone, where the earlier one used CRLF.
  dir.Write("condump000.txt", "]zvin\nzvin\n");
  console::tmrCondumpCheckTimer();
  dir.Write("condump000.txt",
            "]zvin\nzvin\nhostname:  Today\ntcp/ip  :  192.0.2.7:27015\n"
            "#      name userid uniqueid frag time ping loss adr\n"
            "# 1 \"Lan Guy\" 2 STEAM_ID_LAN   0 00:10   5    0\n"
            "# 2 \"Smurf\" 3 STEAM_0:1:777   4 1:02:03   40    0\n"
            "# 3    \"Bot\" 4 BOT   0 05:00    0    0\n"
            "# 4 \"Two\" 5 STEAM_0:0:1   1 00:20   30    0\n"
            "# 5 \"Six\" 6 STEAM_0:0:3   9 12:00   50    0\n"
            "#10 \"HLTV Proxy\" 11 HLTV hltv:0/128 delay:30 1:02:03    0    0\n"
            "6 users\n");
  console::tmrCondumpCheckTimer();
  // Smurf, Two and Six match in their other spellings and are shown with the table's ids. Two's
  // entry has no comment, so nothing follows its id. The vote goes to Smurf, #3.
  EXPECT_EQ(Out(),
            (std::vector<std::string>{
                "developer 1", "echo", kHeader, "echo \"[ZV] http://www.zandrovel.net - Result (6 players total) :\"",
                "echo", "echo \"[ZV] #3 Smurf (STEAM_0:1:777) smurf\"", "echo \"[ZV] #5 Two (STEAM_0:0:1)\"",
                "echo \"[ZV] #6 Six (STEAM_0:0:3) wallhack\"", "echo \"[ZV] 3 players in blacklist_banned.cfg.\"",
                "developer 0", "vote 3", ""}));
  EXPECT_NE(dir.Read(CheckLogName).find("192.0.2.7:27015 \"Today\"\r\n"), std::string::npos);
}

}  // namespace
}  // namespace checks
