// The ban lists by address on the window thread: their sections in a check and in the manual search, the
// stale marker, the vote target when the banned list names nobody, the check log, zvlists, and what the
// "Ban lists" dialog asks of the program. The copies are put on disk as the worker leaves them.
#include "checks/ban_lists.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/main_form.h"
#include "checks/check_report.h"
#include "checks/list_search.h"
#include "console/dispatcher.h"
#include "core/menu_ids.h"
#include "core/text.h"
#include "support/program_fixture.h"

namespace checks {
namespace {

// A path of the program's (backslashes) as this system names it.
std::string Native(std::string path) {
  // BanListCopyPath and BanListStatePath return backslash paths; every open, exists check and
  // write of them in these tests goes through this first.
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// BL().now returns this fixed value, so every "updated N days ago" is measured from it and not
// from the real clock.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr std::int64_t kDay = 24 * 60 * 60;

// Two CRLF banned.cfg lines, one with a STEAM_ id and one with a plain number; the expected
// sections show that the text after "//" becomes the reason shown for the player.
const char kServerBans[] = "banid 0.0 STEAM_0:1:12345 kick // aimbot\r\nbanid 0 123456 // old wonid\r\n";
// The expected sections show the bracketed and the long numeric id matching Sus and Bob. For Sus
// the proof text is shown and not the "suspicious" attribute. Bob's two attributes are joined as
// "cheater, racist".
const char kPlayerList[] = R"({"file_info":{"title":"Tool list"},"players":[
  {"steamid":"[U:1:1554]","attributes":["suspicious"],"proof":["spins a lot"]},
  {"steamid":"76561197960290419","attributes":["cheater","racist"]}]})";

// Each test starts from an empty BanListsState with a fixed clock and a lists folder inside the
// test directory. It also has the game window in front, a three-player table, and a banned list
// that names nobody.
class BanListsTest : public testing_support::ProgramTest {
 protected:
  BanListsTest() {
    Use(calendar, pump, desktop, keyboard, logPane, dialogs, boxes, menus, mainWindow);
    // Resets the shared state so copies and settings cached by an earlier test are not seen here.
    BL() = BanListsState{};
    BL().now = [] { return kNow; };
    BL().folder = dir.str() + "/lists";
    // PutCopy writes into this folder and does not create it.
    std::filesystem::create_directories(BL().folder);
    // A top window titled "Half-Life" that is also the foreground window; the report tests expect
    // keys to be sent only to such a window.
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    CheckState& d = C();
    d.DumpTime = "13.12.2026 20:15:00";
    d.ServerName = "Srv";
    d.ServerAddress = "1.2.3.4:27015";
    // A non-zero count marks the check as pending; the report tests show CheckReport setting it
    // back to 0.
    d.StatusAttempts = 1;
    // Bob is named by both lists used below, Sus only by the JSON list, and Old only by the
    // numeric banid line.
    d.Players = {{"Bob", "7", "STEAM_0:1:12345", false},
                 {"Sus", "8", "STEAM_0:0:777", false},
                 {"Old", "9", "123456", false}};
    // A comment-only banned list counts 0 players and gives no vote target, so the sections and
    // votes below come from the ban lists alone.
    dir.Write(BlacklistFileName, "// nobody\r\n");
  }
  ~BanListsTest() override {
    // The worker is stopped before the state it may still be using is reset.
    StopBanLists();
    BL() = BanListsState{};
  }

  // A copy as the worker leaves it: the file and its state, updated the given days ago.
  void PutCopy(const std::string& address, const std::string& content, std::int64_t daysAgo,
               const std::string& fileTitle = "") {
    // Binary mode keeps the CRLF endings exactly as given.
    std::ofstream(Native(BanListCopyPath(BL().folder, address)), std::ios::binary) << content;
    BanListStored stored = EmptyBanListState(address);
    // Taking 60 seconds off makes a copy put daysAgo days back just over that many whole days. For
    // example, daysAgo 7 gives 7 days and one minute.
    stored.updated = kNow - daysAgo * kDay - 60;
    stored.fileTitle = fileTitle;
    // An ASSERT in a helper only returns from the helper, so a failing write here does not stop
    // the calling test.
    ASSERT_TRUE(WriteBanListState(BL().folder, stored));
  }
  std::vector<std::string> Sections(const PlayerTable& players) {
    std::vector<std::string> report;
    // The sections are appended to the vector, as they would follow earlier report lines.
    AppendBanListSections(players, report);
    return report;
  }
  std::vector<std::string> Out() { return core::SplitTextLines(dir.Read("out.cfg")); }
};

TEST_F(BanListsTest, OneSectionPerUsedListInThePlayersOrder) {
  PutCopy("https://a.example/banned.cfg", kServerBans, 0);
  PutCopy("https://b.example/list.json", kPlayerList, 8, "Tool list");
  core::S().BanLists = {{true, "Server bans", "https://a.example/banned.cfg"},
                        {false, "Unused", "https://c.example/x.cfg"},
                        {true, "", "https://b.example/list.json"},
                        {true, "", "https://d.example/none.cfg"}};
  // The disabled "Unused" row gives no section. The untitled JSON row takes "Tool list" from its
  // stored file title, and being 8 days old it gets the age marker. The row with no copy is named
  // by its host "d.example" and reports "not fetched yet". Each section starts with an empty line.
  EXPECT_EQ(Sections(C().Players),
            (std::vector<std::string>{"", "#7 Bob (STEAM_0:1:12345) aimbot", "#9 Old (123456) old wonid",
                                      "2 players in Server bans.", "", "#7 Bob (STEAM_0:1:12345) cheater, racist",
                                      "#8 Sus (STEAM_0:0:777) spins a lot", "2 players in Tool list (updated 8 days ago).",
                                      "", "ERROR: No copy of the ban list \"d.example\" yet ! (not fetched yet)"}));
  // There are ten report lines, three of them empty, so seven lines are logged.
  EXPECT_EQ(logPane.lines.size(), 7u) << "every line but the empty ones is logged";
}

TEST_F(BanListsTest, StaleMarkerOnlyAfterAWeek) {
  // PutCopy's update lies a minute before the whole days: 7 days and a minute is more than a week.
  const std::pair<std::int64_t, const char*> cases[] = {{0, "0 players in L."}, {6, "0 players in L."},
                                                        {7, "0 players in L (updated 7 days ago)."},
                                                        {400, "0 players in L (updated 400 days ago)."}};
  for (const auto& [days, line] : cases) {
    // Clearing the cache makes each case read the copy PutCopy has just written, not the one
    // loaded in the previous round.
    BL().copies.clear();
    PutCopy("https://l.example/x", "banid 0 STEAM_0:0:1\r\n", days);
    core::S().BanLists = {{true, "L", "https://l.example/x"}};
    // Player A is on no list, so the count line, which ends the section, is also its last line.
    EXPECT_EQ(Sections({{"A", "1", "STEAM_0:0:2", false}}).back(), line) << days;
  }
}

TEST_F(BanListsTest, NoCopyNamesTheLastError) {
  BanListStored failed = EmptyBanListState("https://gone.example/x");
  failed.lastError = "HTTP/1.1 404 Not Found";
  ASSERT_TRUE(WriteBanListState(BL().folder, failed));
  core::S().BanLists = {{true, "Gone", "https://gone.example/x"}};
  // A state with a lastError but no copy puts that error in the parentheses in place of "not
  // fetched yet". The row's own title "Gone" is used rather than the host.
  EXPECT_EQ(Sections(C().Players).back(), "ERROR: No copy of the ban list \"Gone\" yet ! (HTTP/1.1 404 Not Found)");
}

// zvin: the banned list's section, then the lists'; with the banned list naming nobody the vote goes
// against the first player in table order named by a banid, custom or "cheater" entry.
TEST_F(BanListsTest, CheckShowsTheSectionsAndVotesByTheListsWhenTheBannedListNamesNobody) {
  core::S().AutoVote = true;
  PutCopy("https://b.example/list.json", kPlayerList, 0);
  core::S().BanLists = {{true, "Tools", "https://b.example/list.json"}};
  // Sus is first in table order but is named only by proof and a "suspicious" attribute. The vote
  // therefore passes to Bob, whose attributes include "cheater", giving "vote 7".
  C().Players = {{"Sus", "8", "STEAM_0:0:777", false}, {"Bob", "7", "STEAM_0:1:12345", false}};
  CheckReport();
  const auto out = Out();
  ASSERT_GE(out.size(), 4u);
  // The first four lines are the report's opening ("developer 1", "echo", the header and the
  // result line), so the comparison starts after them.
  EXPECT_EQ(std::vector<std::string>(out.begin() + 4, out.end()),
            (std::vector<std::string>{"echo", "echo \"[ZV] 0 players in blacklist_banned.cfg.\"", "echo",
                                      "echo \"[ZV] #8 Sus (STEAM_0:0:777) spins a lot\"",
                                      "echo \"[ZV] #7 Bob (STEAM_0:1:12345) cheater, racist\"",
                                      "echo \"[ZV] 2 players in Tools.\"", "developer 0", "vote 7", ""}));
  // A hit found only by a ban list is written to the check log too.
  EXPECT_NE(dir.Read(CheckLogName).find("#7 Bob (STEAM_0:1:12345) cheater, racist"), std::string::npos);
}

TEST_F(BanListsTest, OnlyOtherAttributesNeverMakeAVoteButAreLogged) {
  core::S().AutoVote = true;
  PutCopy("https://b.example/list.json", kPlayerList, 0);
  core::S().BanLists = {{true, "Tools", "https://b.example/list.json"}};
  C().Players = {{"Sus", "8", "STEAM_0:0:777", false}};
  CheckReport();
  const auto out = Out();
  // Out() ends with an empty string after the final line break, so the line before last is the
  // last command.
  EXPECT_EQ(out[out.size() - 2], "developer 0") << "no vote line";
  // A report is logged when it names any player, even with no vote target.
  EXPECT_TRUE(dir.Has(CheckLogName)) << "a report that names somebody is logged";
}

TEST_F(BanListsTest, TheBannedListsVoteTargetComesFirst) {
  core::S().AutoVote = true;
  // The banned list names Old (#9) and the server list names Bob first in table order. The banned
  // list's target wins, so the vote is 9 and not 7.
  dir.Write(BlacklistFileName, "banid 0 123456 // first\r\n");
  PutCopy("https://a.example/banned.cfg", kServerBans, 0);
  core::S().BanLists = {{true, "Server bans", "https://a.example/banned.cfg"}};
  CheckReport();
  const auto out = Out();
  EXPECT_EQ(out[out.size() - 2], "vote 9");
}

TEST_F(BanListsTest, ZvincHasNoListSections) {
  PutCopy("https://a.example/banned.cfg", kServerBans, 0);
  core::S().BanLists = {{true, "Server bans", "https://a.example/banned.cfg"}};
  // CustomMode makes this the custom check. Even with an empty custom.cfg, no ban list's title may
  // appear.
  C().CustomMode = true;
  dir.Write(CustomFileName, "");
  CheckReport();
  EXPECT_EQ(dir.Read("out.cfg").find("Server bans"), std::string::npos);
}

// A title or reason with quotes and control bytes reaches the game only as console text.
TEST_F(BanListsTest, TitlesAndReasonsReachTheGameAsConsoleText) {
  // A reason and a title that each try to close the echo's quote and add commands of their own.
  PutCopy("https://a.example/banned.cfg", "banid 0 STEAM_0:1:12345 // \"; quit\r\n", 0);
  core::S().BanLists = {{true, "Evil\"; quit; echo \"", "https://a.example/banned.cfg"}};
  CheckReport();
  for (const std::string& line : Out()) {
    if (!line.starts_with("echo \"[ZV] ")) continue;
    // Exactly two quotes per echo line: the report's opening and closing ones. None come from a
    // title or reason.
    EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 2) << line;
  }
  // Only the quotes are dropped; the semicolons stay as plain text inside the quoted echo, and one
  // hit gives the singular "player".
  EXPECT_NE(dir.Read("out.cfg").find("echo \"[ZV] 1 player in Evil; quit; echo .\""), std::string::npos);
}

TEST_F(BanListsTest, ManualSearchGetsTheSectionsBeforeCustomCfg) {
  PutCopy("https://a.example/banned.cfg", kServerBans, 0);
  core::S().BanLists = {{true, "Server bans", "https://a.example/banned.cfg"}};
  dir.Write(CustomFileName, "// empty\r\n");
  // The id is searched in the STEAM_1 spelling, while the list holds STEAM_0:1:12345; the expected
  // box text shows the two still match.
  dialogs.searchAnswer = "STEAM_1:1:12345";
  app::MainForm form;
  form.mnuWONIDClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  // The box lines end in CRLF. A searched id has no table row, so its line shows only the id in
  // parentheses and the reason. The list sections sit between the banned list's count and
  // custom.cfg's.
  EXPECT_NE(boxes.messages[0].text.find("0 players in blacklist_banned.cfg.\r\n\r\n(STEAM_1:1:12345) aimbot\r\n"
                                        "1 player in Server bans.\r\n\r\n0 players in custom.cfg."),
            std::string::npos)
      << boxes.messages[0].text;
}

TEST_F(BanListsTest, ZvlistsTellsEachList) {
  PutCopy("https://a.example/banned.cfg", kServerBans, 0);
  PutCopy("https://b.example/one.cfg", "STEAM_0:0:5 wallhack\r\n", 1);
  PutCopy("https://c.example/old.json", kPlayerList, 12, "Tool list");
  BanListStored failed = EmptyBanListState("https://d.example/x");
  failed.lastError = "Not a ban list.";
  ASSERT_TRUE(WriteBanListState(BL().folder, failed));
  core::S().BanLists = {{true, "Server bans", "https://a.example/banned.cfg"},
                        {true, "One", "https://b.example/one.cfg"},
                        {true, "", "https://c.example/old.json"},
                        {true, "Broken", "https://d.example/x"},
                        {false, "Off", "https://e.example/y"}};
  // Entries count lines in each copy, not matched players: the server bans copy has two. Age 0
  // reads "today" and age 1 reads "1 day ago". A failed list shows its lastError, and the disabled
  // row shows "not used". The heading counts all five settings.
  EXPECT_EQ(BanListsStatusLines(),
            (std::vector<std::string>{"5 ban lists :", "Server bans: 2 entries, updated today",
                                      "One: 1 entry, updated 1 day ago", "Tool list: 2 entries, updated 12 days ago",
                                      "Broken: no copy yet (Not a ban list.)", "Off: not used"}));
  core::S().BanLists.resize(1);
  // A single setting gives the singular "ban list".
  EXPECT_EQ(BanListsStatusLines().front(), "1 ban list :");

  console::Dispatch("zvlists");
  // The console command sends the same lines as "[ZV]" echoes between "developer 1" and "developer
  // 0", followed by a single key press.
  EXPECT_EQ(Out(), (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] 1 ban list :\"",
                                             "echo \"[ZV] Server bans: 2 entries, updated today\"", "developer 0", ""}));
  EXPECT_EQ(keyboard.keys.size(), 1u);
}

// The dialog's Add and Edit: an address of another scheme, or one already there, is refused with the
// exact text; an accepted used list is fetched at once.
TEST_F(BanListsTest, DialogRefusesBadAndDuplicateAddresses) {
  // onAccept returns the error text to show, or an empty string when the row is accepted. Its
  // second argument is the row being edited, or -1 for a new row.
  const auto actions = BanListsDialogActions();
  const std::vector<core::BanListSetting> lists = {{true, "A", "https://a.example/x"}};
  const std::string scheme = "ERROR: A ban list's address starts with https:// or http:// !";
  for (const char* address : {"ftp://a.example/x", "a.example/x", "", "https://", "javascript:alert(1)"})
    EXPECT_EQ(actions.onAccept({true, "", address}, -1, lists), scheme) << address;
  EXPECT_EQ(actions.onAccept({true, "", "https://a.example/x"}, -1, lists), "ERROR: This ban list is already there !");
  // Editing row 0 with its own address is not a duplicate, even with a changed title and use flag.
  EXPECT_EQ(actions.onAccept({false, "A2", "https://a.example/x"}, 0, lists), "") << "its own row may keep it";
  // The scheme is matched regardless of case, and an unused list is accepted as well.
  EXPECT_EQ(actions.onAccept({false, "", "HTTP://b.example/y"}, -1, lists), "");
}

TEST_F(BanListsTest, DialogOkKeepsTheEditsAndRemovedListsLoseTheirCopy) {
  core::S().BanLists = {{true, "A", "https://a.example/x"}, {true, "B", "https://b.example/y"}};
  PutCopy("https://b.example/y", kServerBans, 0);
  // Plays the user's part: it reads the rows the dialog shows, removes B, and adds a row whose
  // title has blanks, a tab and a control byte. It then returns the edited lists, which is OK.
  dialogs.banListsUser = [](std::vector<core::BanListSetting>& lists, const platform::BanListsDialogActions& actions) {
    const auto rows = actions.describe(lists);
    EXPECT_EQ(rows.size(), 2u);
    // B's copy has two lines, so "2" entries; a copy updated a minute before kNow reads "Up to
    // date".
    EXPECT_EQ(rows[1].entries, "2");
    EXPECT_EQ(rows[1].state, "Up to date");
    lists.erase(lists.begin() + 1);
    lists.push_back({false, "  New\ttitle\x01 ", "https://n.example/z"});
    return std::optional<std::vector<core::BanListSetting>>(lists);
  };
  app::MainForm form;
  form.OnMenuCommand(core::mnuBanLists);
  // The added title is trimmed, and its tab and control byte are removed rather than turned into
  // spaces: "  New\ttitle\x01 " becomes "Newtitle".
  EXPECT_EQ(core::S().BanLists, (std::vector<core::BanListSetting>{{true, "A", "https://a.example/x"},
                                                                  {false, "Newtitle", "https://n.example/z"}}));
  // The removed list's files go away asynchronously, so the test polls up to 200 times at 10 ms
  // (about two seconds) before asserting.
  for (int i = 0; i < 200 && std::filesystem::exists(Native(BanListCopyPath(BL().folder, "https://b.example/y"))); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(std::filesystem::exists(Native(BanListCopyPath(BL().folder, "https://b.example/y"))));
  // Both the copy and its state file are deleted for a list no longer in the settings.
  EXPECT_FALSE(std::filesystem::exists(Native(BanListStatePath(BL().folder, "https://b.example/y"))));
}

TEST_F(BanListsTest, CancelChangesNothing) {
  core::S().BanLists = {{true, "A", "https://a.example/x"}};
  dialogs.banListsUser = [](std::vector<core::BanListSetting>& lists, const platform::BanListsDialogActions&) {
    // The lambda empties the vector it is handed, then returns no value, which means Cancel; the
    // settings below still hold one list.
    lists.clear();
    return std::optional<std::vector<core::BanListSetting>>();
  };
  app::MainForm form;
  form.OnMenuCommand(core::mnuBanLists);
  EXPECT_EQ(core::S().BanLists.size(), 1u);
}

}  // namespace
}  // namespace checks
