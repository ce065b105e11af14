/*
 * Checks the console script the program writes as zv.cfg. GameScriptLines is checked for its line
 * count under each mix of options, for its full order, and for the trigger-key bind it can append.
 * WriteGameScript is then checked: it clamps an out-of-range F key to 12 and logs the change,
 * stops with a message box when zv.cfg cannot be written, and overwrites a read-only script in
 * place. ProgramTest supplies the temporary directory and the fake log pane, message boxes and
 * stop capture that these tests read.
 */
#include "game/game_script.h"

#include <algorithm>
#include <filesystem>

#include "support/program_fixture.h"

namespace game {
namespace {

using testing_support::ProgramTest;

// One set of options for GameScriptLines with the line count expected; the label names the
// instantiated test.
struct ScriptCase {
  const char* label;
  bool irc, media, spray;
  std::size_t lines;
};

// Found by gtest through argument lookup, so a failing case prints its label rather than the
// struct's bytes.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.label; }

class GameScriptLinesTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(GameScriptLinesTest, LineCountByOptions) {
  const auto& c = GetParam();
  // The key number shows up only inside the fzvout alias, so any value serves for counting.
  const auto lines = GameScriptLines(12, c.irc, c.media, c.spray);
  EXPECT_EQ(lines.size(), c.lines);
  EXPECT_EQ(lines.front(), "contimes 32");
  EXPECT_EQ(lines.back(), "alias zandrovel \"condump\"");
  // True when the exact line appears anywhere; each option is checked through one alias that it
  // alone adds.
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_EQ(has("alias zvirc \"fzvout\""), c.irc);
  EXPECT_EQ(has("alias zvvoldown \"echo zvvoldown; fzvout\""), c.media);
  EXPECT_EQ(has("alias zvspray \"echo zvspray; fzvout\""), c.spray);
}

// Worked count: the plain script has 16 lines; irc adds zvirc and spray adds zvspray, one each;
// media adds the seven player aliases from zvnext to zvvoldown, giving 23; all three give 16 + 1 +
// 7 + 1 = 25.
INSTANTIATE_TEST_SUITE_P(Options, GameScriptLinesTest,
                         ::testing::Values(ScriptCase{"Plain", false, false, false, 16},
                                           ScriptCase{"Irc", true, false, false, 17},
                                           ScriptCase{"Media", false, true, false, 23},
                                           ScriptCase{"Spray", false, false, true, 17},
                                           ScriptCase{"All", true, true, true, 25}),
                         [](const auto& info) { return std::string(info.param.label); });

// With every option on, the order is fixed: contimes first, then the check aliases, the optional
// ones, zvout (which runs out.cfg) and fzvout (condump, then binding the key to zvout), and
// zandrovel last; key 7 shows up only as "bind f7" inside fzvout.
TEST(GameScriptLinesTest, FullScriptInOrder) {
  const std::vector<std::string> expected = {
      "contimes 32",
      "alias zvin \"echo zvin; status; fzvout\"",
      "alias zvinc \"echo zvinc; status; fzvout\"",
      "alias zvsay \"echo zvsay; status; fzvout\"",
      "alias zvsayc \"echo zvsayc; status; fzvout\"",
      "alias zvbans \"echo zvbans; status; fzvout\"",
      "alias zvadd \"fzvout\"",
      "alias zvmark \"status; fzvout\"",
      "alias zvirc \"fzvout\"",
      "alias zvtime \"echo zvtime; fzvout\"",
      "alias zvlists \"echo zvlists; fzvout\"",
      "alias zvnext \"echo zvnext; fzvout\"",
      "alias zvprev \"echo zvprev; fzvout\"",
      "alias zvplay \"echo zvplay; fzvout\"",
      "alias zvstop \"echo zvstop; fzvout\"",
      "alias zvpause \"echo zvpause; fzvout\"",
      "alias zvvolup \"echo zvvolup; fzvout\"",
      "alias zvvoldown \"echo zvvoldown; fzvout\"",
      "alias zvspray \"echo zvspray; fzvout\"",
      "alias zvtiger \"fzvout\"",
      "alias zvcondump \"echo zvcondump; fzvout\"",
      "alias zvhelp \"echo zvhelp; fzvout\"",
      "alias zvout \"exec out.cfg\"",
      "alias fzvout \"condump; bind f7 zvout\"",
      "alias zandrovel \"condump\"",
  };
  EXPECT_EQ(GameScriptLines(7, true, true, true), expected);
}

// With the automatic check on, the key is bound as the game loads the script, after every alias.
TEST(GameScriptLinesTest, TheAutomaticCheckBindsTheKeyLast) {
  const auto plain = GameScriptLines(7, false, false, false);
  // The fifth argument true returns the same lines with "bind f7 zvout" appended; the plain list
  // has no line starting with "bind ", the only bind being inside fzvout's quoted text.
  const auto bound = GameScriptLines(7, false, false, false, true);
  ASSERT_EQ(bound.size(), plain.size() + 1);
  EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bound.begin()));
  EXPECT_EQ(bound.back(), "bind f7 zvout");
  EXPECT_EQ(std::count_if(plain.begin(), plain.end(), [](const std::string& l) { return l.starts_with("bind "); }), 0);
}

class WriteGameScriptTest : public ProgramTest {
 protected:
  WriteGameScriptTest() { Use(process, logPane, boxes); }
};

TEST_F(WriteGameScriptTest, OutOfRangeKeyBecomesF12AndIsLogged) {
  // The stored values 0, 1, 2 and 13 all count as out of range here: each is replaced by 12 in the
  // settings, an empty line and the change are logged, and the written script binds f12.
  for (int stored : {0, 1, 2, 13}) {
    // Cleared each round so every value's log lines are compared on their own.
    logPane.lines.clear();
    core::S().FKey = stored;
    WriteGameScript(stored);
    EXPECT_EQ(core::S().FKey, 12);
    EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "Changing F key to F12 ..."})) << stored;
    EXPECT_NE(dir.Read("zv.cfg").find("alias fzvout \"condump; bind f12 zvout\"\r\n"), std::string::npos);
  }
}

TEST_F(WriteGameScriptTest, DebugLogsTheCreation) {
  core::G().OptDebug = true;
  WriteGameScript(12);
  EXPECT_EQ(logPane.lines.front(), "zv.cfg created successfully.");
}

// A directory named zv.cfg makes the write fail; the stop ends the call with code 0 after exactly
// one message box, and the autoexec step never runs.
TEST_F(WriteGameScriptTest, UnwritableScriptStopsWithMessage) {
  std::filesystem::create_directory(dir.path() / "zv.cfg");
  EXPECT_EQ(StopCode([] { WriteGameScript(12); }), 0);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR: Could not create zv.cfg in your mod directory !");
  EXPECT_FALSE(dir.Has("autoexec.cfg")) << "nothing is installed after the stop";
}

// The old text is longer than the new first line, so a write that only covered the start would
// leave old text behind; checking that "old script" is gone rules that out, and the read-only flag
// brings no message box.
TEST_F(WriteGameScriptTest, ReadOnlyScriptIsReplacedInPlace) {
  dir.Write("zv.cfg", "old script that is longer than any line of the new one ...");
  std::filesystem::permissions(dir.path() / "zv.cfg", std::filesystem::perms::owner_read);
  WriteGameScript(12);
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(dir.Read("zv.cfg").substr(0, 13), "contimes 32\r\n");
  EXPECT_EQ(dir.Read("zv.cfg").find("old script"), std::string::npos) << "the old content is gone";
}

}  // namespace
}  // namespace game
