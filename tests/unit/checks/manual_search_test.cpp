/*
 * Tests the manual id search reached through the main form's menu handler. The typed text is split
 * into ids by ParseIdList. Words that are no id, and placeholders, are told and logged. The
 * remaining ids are searched in the banned list and in custom.cfg, and the result is shown in one
 * message box. The fixture writes both lists before each test, and fakes stand in for the clock,
 * the message pump and the input dialog. The tests also check what a search must leave alone: the
 * in-game player table, the report file, out.cfg and the menu item, which is enabled again when
 * the search ends, even after a close.
 */
#include "checks/manual_search.h"

#include <algorithm>
#include <cstdlib>

#include "app/main_form.h"
#include "core/menu_ids.h"
#include "core/version.h"
#include "online/steam_web_api.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// Commas separate ids and empty pieces are dropped, but duplicates are kept. Spaces are removed
// inside a piece too, so " 12 34 " gives the one id 1234. Text that is no number still comes back,
// for the search to judge.
TEST(ParseIdListTest, Inputs) {
  EXPECT_EQ(ParseIdList("1, 2,,3"), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(ParseIdList(",,,").empty());
  EXPECT_EQ(ParseIdList("abc"), std::vector<std::string>{"abc"});
  EXPECT_EQ(ParseIdList("5,5"), (std::vector<std::string>{"5", "5"}));
  EXPECT_EQ(ParseIdList(" 12 34 "), std::vector<std::string>{"1234"});
}

// The constructor writes a one-entry banned list (id 123456, reason aimbot) and a custom.cfg with
// a comment line and id 555. A test that needs other lists writes them again before it clicks.
class ManualSearchTest : public testing_support::ProgramTest {
 protected:
  ManualSearchTest() {
    Use(calendar, pump, mainWindow, logPane, menus, boxes, dialogs);
    dir.Write("blacklist_banned.cfg", "banid 0.000 123456 // aimbot\r\n");
    dir.Write("custom.cfg", "// custom.cfg\r\n555 my note\r\n");
  }
  app::MainForm form;
};

// Three pieces remain once the empty one is dropped: 123456 is in the banned list, 555 is in
// custom.cfg and 777 is in neither, so the header counts 3 players.
TEST_F(ManualSearchTest, ReportOfBothSearchesInAMessageBox) {
  dialogs.searchAnswer = "123456, 555,,777";
  // The status table row shows the manual search works apart from it: the table must still hold
  // exactly this one row afterwards.
  C().Players = {{"Bob", "7", "42", false}};
  form.mnuWONIDClick();
  // The log gets an empty line and then a timestamped heading before anything else.
  EXPECT_EQ(logPane.lines[0], "");
  EXPECT_EQ(logPane.lines[1], "[13.12.2026 20:15:00] Manual search");
  ASSERT_EQ(boxes.messages.size(), 1u);
  const std::string& report = boxes.messages[0].text;
  EXPECT_EQ(report.substr(0, report.find("\r\n")),
            "Zandrovel " + std::string(core::ProgramVersion) + " check on 13.12.2026 20:15:00");
  EXPECT_NE(report.find("\r\nhttp://www.zandrovel.net - Result (3 players total):\r\n"), std::string::npos);
  EXPECT_NE(report.find("(123456) aimbot\r\n"), std::string::npos);
  EXPECT_NE(report.find("1 player in blacklist_banned.cfg.\r\n"), std::string::npos);
  EXPECT_NE(report.find("(555) my note\r\n"), std::string::npos);
  EXPECT_NE(report.find("1 player in custom.cfg.\r\n"), std::string::npos);
  EXPECT_EQ(C().Players.size(), 1u) << "the in-game table is untouched";
  // A manual search writes neither the report text file nor out.cfg.
  EXPECT_FALSE(dir.Has("Zandrovel.txt"));
  EXPECT_FALSE(dir.Has("out.cfg"));
  EXPECT_TRUE(menus.states[core::mnuWONID].enabled) << "enabled again afterwards";
}

TEST_F(ManualSearchTest, OnePlayerHeaderAndNoBlacklistWhenSwitchedOff) {
  // With BrowsePB off, the banned list is not searched, and it is not even named with a zero
  // count. The header also switches to the singular for one id.
  core::S().BrowsePB = false;
  dialogs.searchAnswer = "555";
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_NE(boxes.messages[0].text.find(" - Result (1 player total):\r\n"), std::string::npos);
  EXPECT_EQ(boxes.messages[0].text.find("blacklist_banned.cfg"), std::string::npos);
}

TEST_F(ManualSearchTest, SteamIdsInAnyFormAndPlaceholders) {
  // The banned list holds the account as STEAM_0:1:12345, custom.cfg as 64-bit, and the typed id
  // is the lower-case [U:1:W] form. All three are W = 24691, so both lists hit, and each hit shows
  // the id as typed.
  dir.Write("blacklist_banned.cfg", "banid 0.0 STEAM_0:1:12345 // aimbot\r\nbanid 0.0 STEAM_ID_LAN // lan\r\n");
  dir.Write("custom.cfg", "76561197960290419 my note\r\n");
  dialogs.searchAnswer = "[u:1:24691], STEAM_ID_LAN";
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  const std::string& report = boxes.messages[0].text;
  // The typed placeholder is told first and left out of the count, so one player is counted, and
  // the STEAM_ID_LAN entry in the list is never matched.
  EXPECT_NE(report.find(" - Result (1 player total):\r\nSTEAM_ID_LAN is no Steam id or WONID and was not searched.\r\n"
                        "\r\n([u:1:24691]) aimbot\r\n1 player in blacklist_banned.cfg."
                        "\r\n\r\n([u:1:24691]) my note\r\n1 player in custom.cfg.\r\n"),
            std::string::npos)
      << report;
}

// Words that are no id, and placeholders, are told and not searched; each comes once per typing.
TEST_F(ManualSearchTest, WordsThatAreNoIdAreToldNotSearched) {
  // custom.cfg has lines for the words Bob and HLTV, yet neither is found, because only ids are
  // searched. 555 is the one hit.
  dir.Write("custom.cfg", "Bob my note\r\nHLTV relay\r\n555 found\r\n");
  dialogs.searchAnswer = "Bob, HLTV, #12, 555, BOT";
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  const std::vector<std::string> skipped = {
      "Bob is no Steam id or WONID and was not searched.", "HLTV is no Steam id or WONID and was not searched.",
      "#12 is no Steam id or WONID and was not searched.", "BOT is no Steam id or WONID and was not searched."};
  std::string expected = " - Result (1 player total):\r\n";
  for (const auto& line : skipped) expected += line + "\r\n";
  // When no id hits the banned list, its section still appears, with a zero count and no entries.
  expected += "\r\n0 players in blacklist_banned.cfg.\r\n\r\n(555) found\r\n1 player in custom.cfg.\r\n";
  EXPECT_NE(boxes.messages[0].text.find(expected), std::string::npos) << boxes.messages[0].text;
  // Each skipped word reaches the log exactly once, not once per list searched.
  for (const auto& line : skipped) EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), line), 1) << line;
}

// A pasted profile address is searched as its account and shown as STEAM_0:X:Y; one whose custom name needs
// the Steam Web API, without a key, is told instead.
TEST_F(ManualSearchTest, ProfileAddressesAreSearchedAsTheirAccounts) {
  // Without the key variable, a /id/ address, whose custom name would need the Steam Web API,
  // cannot be read and is reported as an error.
  unsetenv(online::SteamApiKeyVariable);
  dir.Write("blacklist_banned.cfg", "banid 0.0 [U:1:24691] // aimbot\r\n");
  // The first address carries a 64-bit id for account 24691, which the list holds as [U:1:24691].
  // The trailing slash is accepted.
  dialogs.searchAnswer = "https://steamcommunity.com/profiles/76561197960290419/, https://steamcommunity.com/id/bob";
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  const std::string noKey = "ERROR: https://steamcommunity.com/id/bob needs a Steam Web API key to be read !";
  // The hit is shown in its STEAM_0:1:12345 spelling, not as the address typed, and the unreadable
  // address is left out of the count.
  EXPECT_NE(boxes.messages[0].text.find(" - Result (1 player total):\r\n" + noKey +
                                        "\r\n\r\n(STEAM_0:1:12345) aimbot\r\n1 player in blacklist_banned.cfg.\r\n"),
            std::string::npos)
      << boxes.messages[0].text;
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), noKey), 1);
}

TEST_F(ManualSearchTest, OnlyWordsThatAreNoIdShowWhyNothingWasSearched) {
  dialogs.searchAnswer = "Bob";
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  // With nothing left to search, the box holds only the skipped-word line, with no header and no
  // list sections.
  EXPECT_EQ(boxes.messages[0].text, "Bob is no Steam id or WONID and was not searched.\r\n");
}

TEST_F(ManualSearchTest, OnlyCommasOrCancelShowNothing) {
  // Commas alone give an empty id list: the two heading lines are logged, but no box is shown.
  dialogs.searchAnswer = ",,,";
  form.mnuWONIDClick();
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(logPane.lines.size(), 2u);
  // A reset answer plays Cancel: this time nothing at all is logged, yet both clicks opened the
  // search dialog.
  dialogs.searchAnswer.reset();
  logPane.lines.clear();
  form.mnuWONIDClick();
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_EQ(dialogs.searchDialogs, 2);
}

// The banned list is long enough that the close lands inside its search; the typed id stands at its end.
TEST_F(ManualSearchTest, CloseDuringTheSearchShowsNoBoxAndNoCount) {
  // About 20000 entries put the typed id's line far into the file. The pump fake begins closing
  // whenever messages are handled, so the close lands while this list is still being read.
  std::string list;
  for (int i = 0; i < 20000; ++i) list += "banid 0.000 " + std::to_string(1000000 + i) + " // x\r\n";
  dir.Write("blacklist_banned.cfg", list + "banid 0.000 123456 // aimbot\r\n");
  pump.tickPerRead = 20;
  pump.onProcessMessages = [] { core::BeginClosing(); };
  dialogs.searchAnswer = "123456";
  form.mnuWONIDClick();
  EXPECT_TRUE(boxes.messages.empty());
  // Only the heading lines remain: a close during the search drops both the box and the per-list
  // count lines.
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "[13.12.2026 20:15:00] Manual search"}));
  EXPECT_FALSE(dir.Has("Zandrovel.txt"));
  // The menu item is enabled again, even though the search was cut short.
  EXPECT_TRUE(menus.states[core::mnuWONID].enabled);
}

// A close while custom.cfg, the search that always runs, is read: no box either.
TEST_F(ManualSearchTest, CloseWhileTheCustomListIsReadShowsNoBox) {
  // BrowsePB off skips the banned list, so the close has to land while custom.cfg is read, since
  // that search always runs.
  core::S().BrowsePB = false;
  std::string list;
  for (int i = 0; i < 20000; ++i) list += std::to_string(1000000 + i) + " note\r\n";
  dir.Write("custom.cfg", list + "555 my note\r\n");
  pump.tickPerRead = 20;
  pump.onProcessMessages = [] { core::BeginClosing(); };
  dialogs.searchAnswer = "555";
  form.mnuWONIDClick();
  EXPECT_TRUE(boxes.messages.empty());
  // No custom.cfg count line reaches the log either.
  for (const auto& line : logPane.lines) EXPECT_EQ(line.find("custom.cfg."), std::string::npos) << line;
}

}  // namespace
}  // namespace checks
