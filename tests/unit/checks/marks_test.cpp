// The player's marks: zvmark's parsing and its two trips, one mark per account, marks.json read again
// before each write and kept aside when damaged, the marks section and the trusted rule in the reports, and
// the export read back as a ban list by address.
#include "checks/marks.h"

#include <filesystem>

#include "app/main_form.h"
#include "checks/ban_list_reader.h"
#include "checks/check_report.h"
#include "checks/list_search.h"
#include "checks/marks_command.h"
#include "console/dispatcher.h"
#include "core/menu_ids.h"
#include "core/text.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// Each case pairs the typed text with the expected request, or with none when the text must be
// refused.
TEST(MarkCommandTest, Parsing) {
  struct Case {
    const char* typed;
    std::optional<MarkRequest> request;
  };
  const std::string longNote(300, 'x');
  // A leading # on the number is dropped, the verdict is lower-cased and spaces around the fields
  // and the note are trimmed. Control bytes are stripped from the note while quotes and semicolons
  // stay. A missing or unknown verdict, a name or #x in place of a number, or empty text gives no
  // request.
  const Case cases[] = {
      {"12 cheater aimbot", MarkRequest{"12", "cheater", "aimbot"}},
      {"#12 suspicious", MarkRequest{"12", "suspicious", ""}},
      {"  7   trusted   I checked him, he is fine  ", MarkRequest{"7", "trusted", "I checked him, he is fine"}},
      {"3 CLEAR", MarkRequest{"3", "clear", ""}},
      {"5 cheater say \"x\"; quit // y\x01", MarkRequest{"5", "cheater", "say \"x\"; quit // y"}},
      {"12", std::nullopt},
      {"Bob cheater", std::nullopt},
      {"12 bad", std::nullopt},
      {"#x cheater", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseMarkCommand(c.typed), c.request) << c.typed;
  // A 300-character note is cut to MarkNoteMax rather than refused.
  EXPECT_EQ(ParseMarkCommand("1 cheater " + longNote)->note.size(), MarkNoteMax);
}

// Fixture with a game window in front, an empty marks state whose file lies in a user folder, and
// dump details set. players is the table the second dump returns: a Steam id in each universe, a
// bot, and a WONID at #15.
class MarksTest : public testing_support::ProgramTest {
 protected:
  MarksTest() {
    Use(calendar, pump, desktop, keyboard, logPane, dialogs, menus, mainWindow, boxes);
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    // MarksState is shared program state, so it is reset here and in the destructor to keep marks
    // from passing between tests.
    MS() = MarksState{};
    MS().path = dir.str() + "/user/marks.json";
    std::filesystem::create_directories(dir.path() / "user");
    CheckState& d = C();
    d.DumpTime = "13.12.2026 20:15:00";
    d.ServerName = "Srv";
    d.ServerAddress = "1.2.3.4:27015";
    players = {{"Bob", "12", "STEAM_0:1:12345", false},
               {"Ann", "13", "STEAM_1:0:777", false},
               {"Bot", "14", "BOT", false},
               {"Old", "15", "123456", false}};
  }
  ~MarksTest() override { MS() = MarksState{}; }

  // zvmark as typed: the first dump's line, then the second dump's table.
  std::vector<std::string> Mark(const std::string& typed) {
    // The line is dispatched as the console would echo it. If no mark is left pending, the command
    // was settled at once and out.cfg already holds the answer.
    console::Dispatch("]zvmark " + typed);
    if (!C().PendingMark) return core::SplitTextLines(dir.Read("out.cfg"));
    // Otherwise the first trip only asks for a console dump, and out.cfg must hold nothing else.
    EXPECT_EQ(dir.Read("out.cfg"), "condump\r\n\r\n") << "a second dump is asked for";
    // The second trip puts the table in place and dispatches a status line, which completes the
    // pending mark.
    C().Players = players;
    console::Dispatch("status");
    return core::SplitTextLines(dir.Read("out.cfg"));
  }
  static std::vector<std::string> Answer(const std::string& line) {
    // An answer is an empty echo and one [ZV] line, wrapped between developer 1 and developer 0.
    return {"developer 1", "echo", "echo \"[ZV] " + line + "\"", "developer 0", ""};
  }
  std::string File() { return dir.Read("user/marks.json"); }

  PlayerTable players;
};

TEST_F(MarksTest, TwoTripsMarkThePlayerOfTheTable) {
  // #12 is resolved from the second dump's table, so the answer carries the name and id as the
  // server printed them.
  EXPECT_EQ(Mark("12 cheater aimbot"), Answer("Marked #12 Bob (STEAM_0:1:12345) as cheater: aimbot"));
  EXPECT_EQ(logPane.lines.back(), "Marked #12 Bob (STEAM_0:1:12345) as cheater: aimbot");
  EXPECT_FALSE(C().PendingMark);
  // Completing the mark clears both the pending flag and the status retry counter.
  EXPECT_EQ(C().StatusAttempts, 0);
  ASSERT_EQ(MS().marks.size(), 1u);
  // The stored id is the [U:1:W] form, with W = 2 × 12345 + 1 = 24691, so every spelling of one
  // account lands on one key.
  EXPECT_EQ(MS().marks[0].id, "[U:1:24691]");
  EXPECT_EQ(MS().marks[0].name, "Bob");
  // The file is a JSON player list that the ban lists by address read.
  const BanListRead read = ReadBanList(File());
  ASSERT_EQ(read.problem, BanListProblem::None);
  EXPECT_EQ(read.index.Find("STEAM_0:1:12345")->reason, "aimbot");
  // A verdict without a note gives an answer without a colon.
  EXPECT_EQ(Mark("#13 trusted"), Answer("Marked #13 Ann (STEAM_1:0:777) as trusted"));
  EXPECT_EQ(MS().marks.size(), 2u);
}

TEST_F(MarksTest, OneMarkPerAccountWhateverTheSpelling) {
  Mark("12 cheater aimbot");
  players[0].uniqueid = "[U:1:24691]";  // the same account on another server
  // [U:1:24691] names the same account, so the existing mark is replaced, not added, and its
  // verdict changes.
  EXPECT_EQ(Mark("12 suspicious maybe"), Answer("Marked #12 Bob ([U:1:24691]) as suspicious: maybe"));
  ASSERT_EQ(MS().marks.size(), 1u);
  EXPECT_EQ(MS().marks[0].verdict, "suspicious");
}

TEST_F(MarksTest, ErrorsAndClear) {
  // An unknown number, a bot's placeholder id and a misspelt verdict each give an error answer.
  // The misspelt verdict makes the answer show the command's usage.
  EXPECT_EQ(Mark("99 cheater x"), Answer("ERROR: No player #99 on this server !"));
  EXPECT_EQ(Mark("14 cheater x"), Answer("ERROR: #14 Bot has no id that can be marked !"));
  EXPECT_EQ(Mark("14 cheeter x"), Answer("ERROR: Type zvmark NUMBER cheater, suspicious, trusted or clear, then a note !"));
  // Clearing an unmarked player only says so. Clearing a marked one removes the mark, and neither
  // case sets a .bad file aside.
  EXPECT_EQ(Mark("15 clear"), Answer("#15 Old (123456) has no mark."));
  Mark("15 suspicious wonid");
  EXPECT_EQ(Mark("15 clear"), Answer("Mark of #15 Old (123456) removed."));
  EXPECT_TRUE(MS().marks.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "user" / "marks.json.bad"));
}

// A note never reaches the console as a command of its own.
TEST_F(MarksTest, NoteWithQuotesAndSemicolonsStaysText) {
  // The echoed note loses its double quotes, so the echo's own closing quote ends the line with
  // the semicolons still inside it. The stored note keeps the text as typed.
  const auto answer = Mark("12 cheater \"; quit; echo \"");
  EXPECT_EQ(answer[2], "echo \"[ZV] Marked #12 Bob (STEAM_0:1:12345) as cheater: ; quit; echo \"");
  EXPECT_EQ(MS().marks[0].note, "\"; quit; echo \"");
}

TEST_F(MarksTest, TheFileIsReadAgainBeforeEachWrite) {
  Mark("12 cheater aimbot");
  // Another writer adds a mark meanwhile.
  dir.Write("user/marks.json", MarksJson({MS().marks[0], {"[U:1:99]", "trusted", "", "Friend", 5}}, "My marks"));
  Mark("13 suspicious");
  std::vector<std::string> ids;
  const auto read = ReadMarksJson(File());
  ASSERT_TRUE(read);
  for (const auto& mark : *read) ids.push_back(mark.id);
  // The new mark for #13 is appended after both, so the other writer's mark survives.
  // STEAM_1:0:777 is stored as [U:1:1554], since W = 2 × 777 + 0.
  EXPECT_EQ(ids, (std::vector<std::string>{"[U:1:24691]", "[U:1:99]", "[U:1:1554]"}));
}

TEST_F(MarksTest, ADamagedFileIsKeptAsideAndANewOneStarted) {
  // Unreadable JSON is moved to marks.json.bad with its text intact, the log says so, and the
  // marks start empty.
  dir.Write("user/marks.json", "{ not json");
  LoadMarks(MS().path);
  EXPECT_EQ(logPane.lines.back(), "marks.json could not be read: kept as marks.json.bad, a new one is started.");
  EXPECT_EQ(dir.Read("user/marks.json.bad"), "{ not json");
  EXPECT_TRUE(MS().marks.empty());
  // The next mark writes a fresh file holding just that one mark.
  Mark("12 cheater aimbot");
  EXPECT_EQ(ReadMarksJson(File())->size(), 1u);
}

TEST_F(MarksTest, AFileThatCannotBeWrittenRefusesTheMarkAndStaysWhole) {
  Mark("12 cheater aimbot");
  const std::string before = File();
  // Read-only, as a file set so by hand or held by another program is to the program.
  std::filesystem::permissions(dir.path() / "user" / "marks.json", std::filesystem::perms::owner_read);
  // The write fails, so the mark is refused with an error that is both echoed and logged. The file
  // keeps its earlier bytes and the state keeps its one mark.
  EXPECT_EQ(Mark("13 cheater x"), Answer("ERROR while writing marks.json !"));
  EXPECT_EQ(logPane.lines.back(), "ERROR while writing marks.json !");
  EXPECT_EQ(File(), before);
  EXPECT_EQ(MS().marks.size(), 1u);
}

TEST_F(MarksTest, LoadTellsHowManyMarks) {
  // The loaded count is logged in singular or plural form. The second file also shows that a WONID
  // mark loads alongside a Steam one.
  dir.Write("user/marks.json", MarksJson({{"[U:1:5]", "cheater", "", "A", 1}}, "My marks"));
  LoadMarks(MS().path);
  EXPECT_EQ(logPane.lines.back(), "1 mark loaded.");
  dir.Write("user/marks.json", MarksJson({{"[U:1:5]", "cheater", "", "A", 1}, {"7", "trusted", "", "B", 1}}, "x"));
  LoadMarks(MS().path);
  EXPECT_EQ(logPane.lines.back(), "2 marks loaded.");
  logPane.lines.clear();
  // A missing file is no error, and nothing is logged for it.
  std::filesystem::remove(dir.path() / "user" / "marks.json");
  LoadMarks(MS().path);
  EXPECT_TRUE(logPane.lines.empty()) << "nothing for none";
}

// The banned list holds #12's account and #13's account, the latter as STEAM_0:0:777, which
// SameAccount equates with STEAM_1:0:777. #12 is marked trusted and #15 suspicious, and the table
// is set as read.
class MarkedReportTest : public MarksTest {
 protected:
  MarkedReportTest() {
    dir.Write(BlacklistFileName, "banid 0 STEAM_0:1:12345 // aimbot\r\nbanid 0 STEAM_0:0:777 // wallhack\r\n");
    Mark("12 trusted known");
    Mark("15 suspicious spins");
    C().Players = players;
    C().StatusAttempts = 1;
    // The log is cleared so the tests see only the report's own lines.
    logPane.lines.clear();
  }
  std::vector<std::string> Out() { return core::SplitTextLines(dir.Read("out.cfg")); }
};

TEST_F(MarkedReportTest, ShownReportHasTheMarksFirstAndTheTrustedSuffix) {
  core::S().AutoVote = true;
  // The marks section comes first and holds only the suspicious mark, since the trusted player is
  // listed under the banned list. That player gets a suffix and is still counted, and the vote
  // goes to #13, the one listed player who is not trusted.
  CheckReport();
  const auto out = Out();
  EXPECT_EQ(std::vector<std::string>(out.begin() + 4, out.end()),
            (std::vector<std::string>{"echo", "echo \"[ZV] #15 Old (123456) suspicious: spins\"",
                                      "echo \"[ZV] 1 player marked by you.\"", "echo",
                                      "echo \"[ZV] #12 Bob (STEAM_0:1:12345) aimbot - trusted by you\"",
                                      "echo \"[ZV] #13 Ann (STEAM_1:0:777) wallhack\"",
                                      "echo \"[ZV] 2 players in blacklist_banned.cfg.\"", "developer 0", "vote 13", ""}));
}

TEST_F(MarkedReportTest, SaidReportLeavesOutTheMarksAndTheTrusted) {
  std::vector<std::string> said;
  // RecordSaidLines collects each line sent with the say prefix into said.
  RecordSaidLines(said);
  C().SayPrefix = "say ";
  CheckReport();
  // Only four lines are said: the marks section and the trusted player are left out, yet the count
  // still says 2.
  ASSERT_EQ(said.size(), 4u);
  EXPECT_EQ(said[2], "say \"#13 Ann (STEAM_1:0:777) wallhack\"\r\n");
  EXPECT_EQ(said[3], "say \"2 players in blacklist_banned.cfg.\"\r\n") << "the count stays as it is";
}

TEST_F(MarkedReportTest, TrustedAloneIsNeverVotedAgainst) {
  core::S().AutoVote = true;
  dir.Write(BlacklistFileName, "banid 0 STEAM_0:1:12345 // aimbot\r\n");
  // With the trusted player as the only hit, no vote line follows developer 0.
  CheckReport();
  const auto out = Out();
  EXPECT_EQ(out[out.size() - 2], "developer 0");
}

TEST_F(MarksTest, ExportHoldsTheCheaterAndSuspiciousSteamMarksOnly) {
  // These give a cheater mark and a trusted mark on Steam ids, a suspicious mark on a WONID, and a
  // suspicious mark on a Steam id added below.
  Mark("12 cheater aimbot");
  Mark("13 trusted");
  Mark("15 suspicious wonid");
  players.push_back({"Sus", "16", "STEAM_0:0:4242", false});
  Mark("16 suspicious odd");
  dialogs.saveAnswer = dir.str() + "/shared/Our cheaters.json";
  std::filesystem::create_directories(dir.path() / "shared");
  app::MainForm form;
  // The export writes to the path from the save dialog and takes the list's title from that file
  // name.
  form.OnMenuCommand(core::mnuExportMarks);
  const std::string text = dir.Read("shared/Our cheaters.json");
  const BanListRead read = ReadBanList(text);
  ASSERT_EQ(read.problem, BanListProblem::None);
  EXPECT_EQ(read.fileTitle, "Our cheaters");
  // Only two entries are exported: the trusted mark and the WONID mark are left out, and a cheater
  // mark reads back as a JsonCheater entry.
  EXPECT_EQ(read.index.Entries(), 2u);
  EXPECT_EQ(read.index.Find("STEAM_0:1:12345")->kind, BanEntryKind::JsonCheater);
  EXPECT_TRUE(read.index.Find("STEAM_0:0:4242"));
  EXPECT_FALSE(read.index.Find("STEAM_1:0:777")) << "trusted marks are never exported";
  EXPECT_NE(text.find("\"Zandrovel player\""), std::string::npos);
}

TEST_F(MarksTest, MyMarksRemovesTheChosenRows) {
  Mark("12 cheater aimbot");
  Mark("13 trusted");
  // The dialog fake answers with row 0 chosen for removal.
  dialogs.marksAnswer = std::vector<std::size_t>{0};
  app::MainForm form;
  form.OnMenuCommand(core::mnuMyMarks);
  ASSERT_EQ(dialogs.marksDialogs.size(), 1u);
  // The dialog lists marks with ids in their STEAM_0 spelling, and row 0 is the cheater mark, so
  // removing it leaves only the trusted one.
  EXPECT_EQ(dialogs.marksDialogs[0][0].id, "STEAM_0:1:12345");
  EXPECT_EQ(dialogs.marksDialogs[0][0].verdict, "cheater");
  ASSERT_EQ(MS().marks.size(), 1u);
  EXPECT_EQ(MS().marks[0].verdict, "trusted");
}

}  // namespace
}  // namespace checks
