// The player's guide (docs/player-guide.txt, README.txt in the release zip) names the commands and menus as
// the program itself does: its help text in the log pane, its game script's aliases and its menu captions.
// README.md only points to it and to docs/developing.md, so their links must lead somewhere.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "app/main_form.h"
#include "app/menus.h"
#include "game/game_script.h"
#include "support/program_fixture.h"

namespace {

std::string SourceFile(const std::string& name) {
  std::ifstream in(std::string(ZV_SOURCE_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs of blanks, tabs and line ends become one blank, so that wrapped and aligned text compares.
std::string OneBlank(const std::string& text) {
  std::istringstream words(text);
  std::string word, joined;
  while (words >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

class PlayerDocsTest : public testing_support::ProgramTest {
 protected:
  PlayerDocsTest() { Use(process, pump, desktop, store, mainWindow, logPane, menus, tray, screen); }
  // The help lines of the log pane with every optional line shown: IRC on, a spraylogo, a media player.
  std::vector<std::string> HelpLines() {
    core::S().IRCenable = true;
    store.Key(core::SettingsKeyPath)["IRCenable"] = testing_support::FakeUserStore::Dword(1);
    dir.Write("pldecal.red.wad", "r");
    app::MainForm form;
    mainWindow.events_ = &form;
    form.FormCreate();
    const auto start = std::find(logPane.lines.begin(), logPane.lines.end(),
                                 "The following commands are available in your Half-Life console:");
    EXPECT_NE(start, logPane.lines.end());
    std::vector<std::string> lines;
    for (auto line = start + 2; line != logPane.lines.end() && !line->empty(); ++line) lines.push_back(*line);
    return lines;
  }

  const std::string guide = OneBlank(SourceFile("docs/player-guide.txt"));
};

TEST_F(PlayerDocsTest, EveryHelpLineStandsInTheGuide) {
  const auto lines = HelpLines();
  ASSERT_GE(lines.size(), 9u);  // zvirc and zvspray included
  for (const auto& line : lines) {
    const auto tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string command = line.substr(0, tab);
    const std::string text = OneBlank(line.substr(tab));
    EXPECT_NE(guide.find(command + " " + text), std::string::npos) << "the guide lacks: " << line;
  }
}

TEST_F(PlayerDocsTest, EveryAliasOfTheGameScriptIsNamed) {
  for (const auto& line : game::GameScriptLines(12, true, true, true)) {
    const std::string prefix = "alias zv";
    if (line.rfind(prefix, 0) != 0) continue;
    const std::string command = line.substr(6, line.find(' ', 6) - 6);
    if (command == "zvout") continue;  // the answer's own alias, not for typing
    EXPECT_NE(guide.find(command), std::string::npos) << "the guide lacks " << command;
  }
}

TEST_F(PlayerDocsTest, EveryMenuCaptionStandsInTheGuide) {
  int checked = 0;
  for (const auto& item : app::MenuLayout()) {
    // The texts name the captions as they read, without the access keys' marks.
    std::string caption = item.caption;
    std::erase(caption, '&');
    // Separators, the pop-up's root, the F-key choices (named as a range) and the icon menu's first item,
    // whose caption is set when the menu opens.
    if (caption.empty() || item.popupRoot || caption == "Action" || (caption.size() <= 3 && caption[0] == 'F'))
      continue;
    EXPECT_NE(guide.find(OneBlank(caption)), std::string::npos) << "the guide lacks " << caption;
    ++checked;
  }
  EXPECT_GE(checked, 30);
}

// scripts/release puts the guide into the zip as single-byte text, and stops at any other character.
TEST(PlayerGuideTest, IsPlainAscii) {
  const std::string guide = SourceFile("docs/player-guide.txt");
  ASSERT_FALSE(guide.empty());
  const auto other =
      std::find_if(guide.begin(), guide.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  EXPECT_EQ(other, guide.end()) << "docs/player-guide.txt, line " << 1 + std::count(guide.begin(), other, '\n');
}

// The front door and the maintainers' guide point into the tree: every relative link must name a file.
TEST(DocsLinksTest, EveryRelativeLinkLeadsToAFile) {
  const std::regex link(R"(\]\(([^)#\s]+)\))");
  int checked = 0;
  for (const std::string name : {"README.md", "docs/developing.md"}) {
    const std::string text = SourceFile(name);
    ASSERT_FALSE(text.empty()) << name;
    const auto folder = std::filesystem::path(ZV_SOURCE_DIR) / std::filesystem::path(name).parent_path();
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
      const std::string target = (*it)[1];
      if (target.find("://") != std::string::npos) continue;
      EXPECT_TRUE(std::filesystem::is_regular_file(folder / target)) << name << " links to " << target;
      ++checked;
    }
  }
  // The front door leads to both guides, and the maintainers' guide back to both.
  EXPECT_GE(checked, 5);
}

}  // namespace
