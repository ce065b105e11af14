/*
 * Checks the zvhelp command. ExpandTabs turns each tab into blanks up to the next column that is a
 * multiple of eight. HelpLines gives the command list the log pane shows. HelpAnswer writes that
 * list as the game's answer, with each line an echo and two lines placed before and two after it.
 * The tests check the full answer for one setup, and that the list follows the IRC, media and
 * spray options just as the game script's aliases do. Classify recognizes only the exact word
 * zvhelp.
 */
#include "console/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "checks/check_state.h"
#include "console/dispatcher.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/game_script.h"
#include "support/program_fixture.h"

namespace console {
namespace {

struct TabCase {
  const char* line;
  const char* expanded;
};

// "zvin" ends at column 4, so the three tabs reach columns 8, 16 and 24, which is 20 blanks.
// "12345678" already ends on a stop, so its tab adds a full 8 blanks.
TEST(ExpandTabsTest, TabsBecomeBlanksUpToTheNextStopOfEight) {
  const TabCase cases[] = {
      {"zvin\t\t\tdisplays", "zvin                    displays"},
      {"zvadd ID NAME\t\tadds", "zvadd ID NAME           adds"},
      {"zvtiger NAME\t\tsearch", "zvtiger NAME            search"},
      {"\tx", "        x"},
      {"12345678\tx", "12345678        x"},
      {"no tabs", "no tabs"},
      {"", ""},
  };
  for (const TabCase& c : cases) EXPECT_EQ(ExpandTabs(c.line), c.expanded) << c.line;
}

class ZvHelpTest : public testing_support::ProgramTest {
 protected:
  // A foreground game window lets the answer be handed over, and the fixed DumpTime fixes the
  // timestamp in the log-pane line.
  ZvHelpTest() {
    Use(pump, desktop, keyboard, logPane);
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    checks::C().DumpTime = "13.12.2026 20:15:00";
  }
};

// The game prints the same list the log pane shows at start, as echo lines of the answer.
TEST_F(ZvHelpTest, TheGameShowsTheCommandList) {
  // With IRC enabled, the zvirc line is part of the expected list.
  core::S().IRCenable = true;
  Dispatch("zvhelp");
  // Splitting the file's text leaves a final empty element after the last line break, which is the
  // "" that closes expected.
  const std::vector<std::string> out = core::SplitTextLines(dir.Read("out.cfg"));
  const std::vector<std::string> expected = {
      "developer 1",
      "echo",
      "echo \"[ZV] The following commands are available in your Half-Life console:\"",
      "echo",
      "echo \"[ZV] zvin                    displays the result (w/o custom.cfg) only visible for you,\"",
      "echo \"[ZV] zvinc                   displays the custom.cfg result only visible for you,\"",
      "echo \"[ZV] zvsay                   displays the result (w/o custom.cfg) visible for other players,\"",
      "echo \"[ZV] zvsayc                  displays the custom.cfg result visible for other players,\"",
      "echo \"[ZV] zvbans                  displays the Steam ban records only visible for you,\"",
      "echo \"[ZV] zvadd ID NAME           adds a line to custom.cfg,\"",
      "echo \"[ZV] zvmark NUMBER VERDICT   marks a player as cheater, suspicious or trusted (or clear),\"",
      "echo \"[ZV] zvirc TEXT              says a text in the IRC channel,\"",
      "echo \"[ZV] zvtime                  displays the current time,\"",
      "echo \"[ZV] zvlists                 displays your ban lists and their updates,\"",
      "echo \"[ZV] zvtiger NAME            search for player via GameTiger,\"",
      "echo \"[ZV] zvcondump               keeps a copy of the game console in zvcondump.txt,\"",
      "echo \"[ZV] zvhelp                  shows this list in the game console,\"",
      "echo",
      "developer 0",
      "",
  };
  EXPECT_EQ(out, expected);
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x7B}) << "the trigger key makes the game print it";
  // The log pane gets a blank line and then the timestamped command, not the list itself.
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "[13.12.2026 20:15:00] zvhelp"}));
}

// Every line the log pane lists stands in the game's answer, in the same order, whatever this run offers.
TEST_F(ZvHelpTest, TheAnswerFollowsTheLogPanesList) {
  for (bool irc : {false, true}) {
    for (bool spray : {false, true}) {
      // All four combinations of IRC and spray list are checked against the same rule.
      core::S().IRCenable = irc;
      core::G().SprayList = spray ? std::vector<std::string>{"pldecal.a.wad"} : std::vector<std::string>{};
      const std::vector<std::string> answer = HelpAnswer();
      std::vector<std::string> shown;
      for (const std::string& line : HelpLines())
        shown.push_back(line.empty() ? "echo" : "echo \"[ZV] " + ExpandTabs(line) + "\"");
      // The answer is the shown list plus two lines before it ("developer 1", "echo") and two
      // after it.
      ASSERT_EQ(answer.size(), shown.size() + 4);
      EXPECT_TRUE(std::equal(shown.begin(), shown.end(), answer.begin() + 2)) << irc << spray;
      const bool listsIrc = std::any_of(answer.begin(), answer.end(),
                                        [](const std::string& l) { return l.find("zvirc TEXT") != std::string::npos; });
      const bool listsSpray = std::any_of(answer.begin(), answer.end(),
                                          [](const std::string& l) { return l.find("zvspray") != std::string::npos; });
      EXPECT_EQ(listsIrc, irc);
      EXPECT_EQ(listsSpray, spray);
    }
  }
}

// The list names every command that zv.cfg gives the game in this run, in zv.cfg's order, and nothing
// else: the aliases the player types are those beginning with "zv" but the answer's own "zvout".
TEST_F(ZvHelpTest, TheListNamesEveryCommandOfTheGameScript) {
  for (int options = 0; options < 8; ++options) {
    // The three bits of options pick the switches; for example, 5 means IRC and spray without
    // media.
    const bool irc = options & 1, media = options & 2, spray = options & 4;
    core::S().IRCenable = irc;
    core::G().OptWinamp = media;
    core::G().SprayList = spray ? std::vector<std::string>{"pldecal.a.wad"} : std::vector<std::string>{};
    std::vector<std::string> aliases;
    for (const std::string& line : game::GameScriptLines(12, irc, media, spray)) {
      // Takes the word right after "alias " (6 characters) up to the next blank. It is used only
      // for lines that start "alias zv".
      const std::string name = line.substr(6, line.find(' ', 6) - 6);
      if (line.starts_with("alias zv") && name != "zvout") aliases.push_back(name);
    }
    std::vector<std::string> listed;
    for (const std::string& line : HelpLines())
      if (line.find('\t') != std::string::npos) listed.push_back(line.substr(0, line.find_first_of(" \t")));
    EXPECT_EQ(listed, aliases) << "irc " << irc << ", media " << media << ", spray " << spray;
    // These five commands are listed whatever the options are.
    for (const char* always : {"zvin", "zvbans", "zvmark", "zvcondump", "zvhelp"})
      EXPECT_NE(std::find(listed.begin(), listed.end(), always), listed.end()) << always;
  }
}

// The list is for every client the program serves, so it names no client version.
TEST_F(ZvHelpTest, TheHeadingNamesNoVersion) {
  for (const std::string& line : HelpLines()) EXPECT_EQ(line.find("1.1.0.9"), std::string::npos) << line;
}

TEST(ZvHelpClassifyTest, OnlyTheWordItself) {
  // The second argument does not change the result for the word itself, and a longer word that
  // starts with it is not recognized.
  EXPECT_EQ(Classify("zvhelp", 0), CommandKind::ZvHelp);
  EXPECT_EQ(Classify("zvhelp", 1), CommandKind::ZvHelp);
  EXPECT_EQ(Classify("zvhelpme", 0), CommandKind::None);
}

}  // namespace
}  // namespace console
