/*
 * Tests AddCustomLine, which appends a typed entry to custom.cfg in the mod directory and returns
 * the in-game answer as console lines: one tagged message framed by developer 1, echo, echo and
 * developer 0. Each test prepares files in the fixture directory, then calls the function directly
 * or through the console poller's timer. It checks the answer, the file text and the log pane. A
 * success writes CRLF before the entry, so the file never ends with a line end, while refusals
 * leave the file untouched.
 */
#include "checks/custom_entries.h"

#include <filesystem>

#include "checks/list_search.h"
#include "console/poller.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// Contents of a newly made custom.cfg; it already ends in CRLF and each addition writes its own
// CRLF first, so the first entry follows an empty line.
const std::string kFreshCustom =
    "// custom.cfg\r\n// Please add players in this format:\r\n// WONID Comment\r\n"
    "// Comment may be any phrase with blanks etc. except //\r\n";

// Answer to any accepted entry; the log pane gets the same message without the [ZV] tag and
// quotes.
const std::vector<std::string> kAdded = {"developer 1", "echo", "echo \"[ZV] Added line to custom.cfg.\"", "echo",
                                         "developer 0"};

class AddCustomLineTest : public testing_support::ProgramTest {
 protected:
  AddCustomLineTest() { Use(calendar, pump, desktop, keyboard, logPane); }
  // Returns a fresh vector per call, so each answer is compared on its own.
  std::vector<std::string> Add(const std::string& text) {
    std::vector<std::string> lines;
    AddCustomLine(text, lines);
    return lines;
  }
};

// The second entry is joined to the first by exactly one CRLF, and each success logs one line.
TEST_F(AddCustomLineTest, EachEntryStartsALineAndTheFileEndsWithoutLineEnd) {
  dir.Write("custom.cfg", kFreshCustom);
  EXPECT_EQ(Add("123456 Bob uses an aimbot"), kAdded);
  EXPECT_EQ(dir.Read("custom.cfg"), kFreshCustom + "\r\n123456 Bob uses an aimbot");
  EXPECT_EQ(Add("234567 wallhack"), kAdded);
  EXPECT_EQ(dir.Read("custom.cfg"), kFreshCustom + "\r\n123456 Bob uses an aimbot\r\n234567 wallhack");
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"Added line to custom.cfg.", "Added line to custom.cfg."}));
}

// zvadd STEAM_0:1:777 smurf: the entry then names that account in whatever spelling the status table has.
TEST_F(AddCustomLineTest, SteamIdEntryIsFoundByTheCustomSearch) {
  dir.Write("custom.cfg", kFreshCustom);
  EXPECT_EQ(Add("STEAM_0:1:777 smurf"), kAdded);
  EXPECT_EQ(dir.Read("custom.cfg"), kFreshCustom + "\r\nSTEAM_0:1:777 smurf");
  // Smurf's id differs from the entry only in its first digit and is reported in the table's
  // spelling; Other shares 777 but has 0 in the middle, so it is left out.
  PlayerTable players = {{"Smurf", "3", "STEAM_1:1:777", false}, {"Other", "4", "STEAM_0:0:777", false}};
  std::vector<std::string> report;
  SearchCustomFile(players, report);
  EXPECT_EQ(report, (std::vector<std::string>{"", "#3 Smurf (STEAM_1:1:777) smurf", "1 player in custom.cfg."}));
}

TEST_F(AddCustomLineTest, MissingFileIsCreated) {
  EXPECT_EQ(Add("1 x"), kAdded);
  // With no file, the created file starts with the separating CRLF, so its first line is empty.
  EXPECT_EQ(dir.Read("custom.cfg"), "\r\n1 x");
}

TEST_F(AddCustomLineTest, ReadOnlyFileIsMadeWritable) {
  dir.Write("custom.cfg", "old");
  // Leaves only owner read permission; the entry is still expected after the old text.
  std::filesystem::permissions(dir.path() / "custom.cfg", std::filesystem::perms::owner_read);
  EXPECT_EQ(Add("1 x"), kAdded);
  EXPECT_EQ(dir.Read("custom.cfg"), "old\r\n1 x");
}

TEST_F(AddCustomLineTest, EmptyTextTouchesNothing) {
  dir.Write("custom.cfg", "old");
  EXPECT_EQ(Add(""), (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] Cannot add empty line.\"", "echo",
                                               "developer 0"}));
  EXPECT_EQ(dir.Read("custom.cfg"), "old");
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"Cannot add empty line."});
}

// Entries that could never match are refused, in the game and the log pane, and nothing is written.
struct RefusedCase {
  const char* typed;
  // Expected message; the loop adds the [ZV] tag and the framing lines.
  const char* answer;
};

TEST_F(AddCustomLineTest, EntriesThatNeverMatchAreRefused) {
  // Placeholders are refused in any letter case, and so are non-numeric ids, ids past 4294967295
  // and ids whose middle digit is not 0 or 1; quotes are dropped from the echoed id. An id with no
  // name, or with only a // comment, gets the usage message.
  const RefusedCase cases[] = {
      {"HLTV x", "ERROR: HLTV names no player and cannot be added !"},
      {"STEAM_ID_PENDING x", "ERROR: STEAM_ID_PENDING names no player and cannot be added !"},
      {"BOT x", "ERROR: BOT names no player and cannot be added !"},
      {"steam_id_lan", "ERROR: steam_id_lan names no player and cannot be added !"},
      {"Bob", "ERROR: Bob is no Steam id or WONID !"},
      {"#12 aimbot", "ERROR: #12 is no Steam id or WONID !"},
      {"12345678901 x", "ERROR: 12345678901 is no Steam id or WONID !"},
      {"STEAM_0:2:5 x", "ERROR: STEAM_0:2:5 is no Steam id or WONID !"},
      {"\"say\";quit x", "ERROR: say;quit is no Steam id or WONID !"},
      {"123456", "ERROR: Type zvadd ID NAME !"},
      {"STEAM_0:1:777 // cheater", "ERROR: Type zvadd ID NAME !"},
  };
  dir.Write("custom.cfg", "old");
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cleared per case so the size check sees only this case's log line.
    logPane.lines.clear();
    const std::string tagged = std::string("echo \"[ZV] ") + c.answer + "\"";
    EXPECT_EQ(Add(c.typed), (std::vector<std::string>{"developer 1", "echo", tagged, "echo", "developer 0"}));
    EXPECT_EQ(logPane.lines.size(), 1u);
    EXPECT_EQ(dir.Read("custom.cfg"), "old");
  }
}

TEST_F(AddCustomLineTest, EverySpellingOfAnIdIsAccepted) {
  for (const char* typed : {"STEAM_0:1:777 a", "STEAM_1:0:4 b", "[U:1:1555] c", "76561197960267283 d", "1 e",
                            "4294967295 f", "0123 g"}) {
    SCOPED_TRACE(typed);
    EXPECT_EQ(Add(typed), kAdded);
  }
}

TEST_F(AddCustomLineTest, UnwritableFileGivesOnlyTheFramingAnswer) {
  // A directory in the file's place makes the write fail: the answer keeps only the four framing
  // lines and the error goes to the log pane alone.
  std::filesystem::create_directory(dir.path() / "custom.cfg");
  EXPECT_EQ(Add("1 x"), (std::vector<std::string>{"developer 1", "echo", "echo", "developer 0"}));
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR while adding line to custom.cfg !"});
}

TEST_F(AddCustomLineTest, TypedZvaddIsAnsweredInTheGame) {
  desktop.topWindows["Half-Life"] = 0x77;
  desktop.foreground = 0x77;
  C().StatusAttempts = 3;
  dir.Write("custom.cfg", kFreshCustom);
  // The spaces around the argument are trimmed before the entry is written.
  dir.Write("condump000.txt", "zvin\r\n]zvadd   123456 Bob uses an aimbot  \r\n");
  console::tmrCondumpCheckTimer();
  EXPECT_EQ(dir.Read("custom.cfg"), kFreshCustom + "\r\n123456 Bob uses an aimbot");
  // out.cfg holds the answer lines joined by CRLF, with one more CRLF at the end.
  EXPECT_EQ(dir.Read("out.cfg"),
            "developer 1\r\necho\r\necho \"[ZV] Added line to custom.cfg.\"\r\necho\r\ndeveloper 0\r\n\r\n");
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "[13.12.2026 20:15:00] zvadd", "Added line to custom.cfg."}));
  EXPECT_EQ(C().StatusAttempts, 0);
  EXPECT_EQ(keyboard.keys.size(), 1u);
}

TEST_F(AddCustomLineTest, ZvaddAloneAnswersCannotAddEmptyLine) {
  desktop.topWindows["Half-Life"] = 0x77;
  dir.Write("condump000.txt", "]zvadd\r\n");
  console::tmrCondumpCheckTimer();
  // The empty argument creates no file, yet the refusal still reaches out.cfg.
  EXPECT_FALSE(dir.Has("custom.cfg"));
  EXPECT_NE(dir.Read("out.cfg").find("Cannot add empty line."), std::string::npos);
}

}  // namespace
}  // namespace checks
