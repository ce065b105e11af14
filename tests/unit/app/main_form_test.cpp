/*
 * Drives MainForm through the fakes of ProgramTest. It covers FormCreate's start-up log, tray
 * icon, balloons, timers and created files, the media-player probe, the File, Options and F-key
 * menus and their commands, tray clicks and minimising, the exit, and the folder watch that feeds
 * the dump poller. Each test sends events to a MainForm whose fake main window routes back to it.
 * It then reads the outcome from the fake log pane, menus, tray, message boxes, shell, settings
 * store and the temporary directory. Loops over cases reuse one form and clear the fakes they
 * check between rounds.
 */
#include "app/main_form.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/menus.h"
#include "console/dump_watch.h"
#include "core/settings.h"
#include "core/version.h"
#include "game/game_script.h"
#include "support/program_fixture.h"

namespace app {
namespace {

class MainFormTest : public testing_support::ProgramTest {
 protected:
  MainFormTest() {
    Use(process, calendar, pump, desktop, keyboard, shell, store, mainWindow, logPane, menus, tray, boxes, dialogs,
        screen);
    // Events raised on the fake main window, such as a close, reach this form through this
    // pointer.
    mainWindow.events_ = &form;
  }
  bool Logged(const std::string& line) {
    // Matches a whole log line exactly; a line that only contains the text does not count.
    return std::find(logPane.lines.begin(), logPane.lines.end(), line) != logPane.lines.end();
  }
  std::size_t IndexOf(const std::string& line) {
    // Returns lines.size() for a missing line, which the order check turns into a failed
    // ASSERT_LT.
    return static_cast<std::size_t>(std::find(logPane.lines.begin(), logPane.lines.end(), line) -
                                    logPane.lines.begin());
  }
  MainForm form;
};

// New tray icons hide behind the notification area's arrow: the first start (no stored settings) says where
// the program is, once; later starts, and a start without an icon, say nothing.
TEST_F(MainFormTest, FirstStartShowsTheBalloonOnce) {
  struct Case {
    const char* label;
    bool stored;
    bool iconWorks;
    std::vector<std::string> balloons;
  };
  const Case cases[] = {
      {"FirstStart", false, true, {FirstStartBalloon}},
      {"LaterStart", true, true, {}},
      {"NoIcon", false, false, {}},
  };
  for (const Case& c : cases) {
    store.registry.clear();
    // One stored value under the settings key is enough to make a start count as a later one; with
    // an empty store, FormCreate treats the start as the first.
    if (c.stored) store.Key(core::SettingsKeyPath)["ZVAC"] = testing_support::FakeUserStore::Dword(0);
    tray.trayIconWorks = c.iconWorks;
    tray.balloons.clear();
    // The same form is created again in each round. The store, icon flag and balloons are reset
    // first so rounds do not leak into each other.
    form.FormCreate();
    EXPECT_EQ(tray.balloons, c.balloons) << c.label;
  }
  // Pins the balloon's wording, since the cases above compare against the constant itself.
  EXPECT_EQ(std::string(FirstStartBalloon), "Zandrovel runs here: double-click for its window.");
}

// The game started before the program has not run zv.cfg: the log pane and one balloon say what to do.
// The balloon stands in for the first start's one, which would hide it.
TEST_F(MainFormTest, AGameAlreadyRunningIsToldOnceInTheLogAndABalloon) {
  const std::string line = "The game was already running: type exec zv.cfg in its console, or restart the game.";
  struct Case {
    const char* label;
    bool gameThere;
    bool stored;
    std::vector<std::string> balloons;
  };
  const Case cases[] = {
      {"GameThereFirstStart", true, false, {line}},
      {"GameThereLaterStart", true, true, {line}},
      {"NoGame", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    store.registry.clear();
    if (c.stored) store.Key(core::SettingsKeyPath)["ZVAC"] = testing_support::FakeUserStore::Dword(0);
    desktop.topWindows.clear();
    // Registers the game's top window under its class name, so FormCreate finds the game already
    // running.
    if (c.gameThere) desktop.topWindows["Half-Life"] = 0x77;
    logPane.lines.clear();
    tray.balloons.clear();
    form.FormCreate();
    // The game-running balloon stands in for the first-start one, so even a first start shows
    // exactly one balloon.
    EXPECT_EQ(tray.balloons, c.balloons);
    EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), line), c.gameThere ? 1 : 0);
  }
}

TEST_F(MainFormTest, CreationStepsInOrder) {
  // Dumps with numbers 000 and 003 are both deleted at start, not only the first one.
  dir.Write("condump003.txt", "old");
  dir.Write("condump000.txt", "old");
  // A spray file beside the program appears in the debug log and in the spray help.
  dir.Write("pldecal.red.wad", "r");
  core::G().OptDebug = true;
  form.FormCreate();

  const std::vector<std::string> order = {
      "Initializing Zandrovel " + std::string(core::ProgramVersion) + " ...",
      "Line speed is 950 B/s",
      "Found pldecal.red.wad",
      "No WinAMP window detected.",
      "zv.cfg created successfully.",
      "Zandrovel initialized successfully.",
      "custom.cfg not found. Creating ...",
      "ZV key for internal use is currently on F12. Please remember that bindings on that key will be lost. You can "
      "change the key ZV uses via menu \"Options\".",
      "The following commands are available in your Half-Life console:",
      "zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),",
      "You're now ready to join a server.",
  };
  // Lines may share an index only when the same text repeats; each expected line must come at or
  // after the one before it.
  std::size_t last = 0;
  for (const auto& line : order) {
    const std::size_t at = IndexOf(line);
    ASSERT_LT(at, logPane.lines.size()) << "missing: " << line;
    EXPECT_GE(at, last) << "out of order: " << line;
    last = at;
  }
  EXPECT_TRUE(Logged("Deleting condump000.txt"));
  EXPECT_TRUE(Logged("Deleting condump003.txt"));
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_FALSE(dir.Has("condump003.txt"));
  // The template written when custom.cfg is missing holds only comment lines, so executing it
  // changes nothing until entries are added.
  EXPECT_EQ(dir.Read("custom.cfg"),
            "// custom.cfg\r\n// Please add players in this format:\r\n// WONID Comment\r\n"
            "// Comment may be any phrase with blanks etc. except //\r\n");
  EXPECT_TRUE(
      Logged("blacklist_banned.cfg not found. You can download it at http://www.blacklist-network.net or with File, "
             "\"Download new blacklist_banned.cfg ...\"."));
  // The warning is the last line of the start-up log, after the ready message.
  EXPECT_EQ(logPane.lines.back(),
            "ATTENTION: Please keep in mind that this program is based on the Blacklist and NOT every player you find "
            "is automatically cheating at the moment !");
  EXPECT_EQ(mainWindow.statusTexts[0], "http://www.zandrovel.net");
  EXPECT_EQ(mainWindow.statusTexts[1], "Browse blacklist_banned.cfg.");
  EXPECT_TRUE(tray.trayIcon);
  EXPECT_TRUE(mainWindow.timers[platform::TimerId::CondumpCheck].enabled);
  EXPECT_TRUE(mainWindow.timers[platform::TimerId::UpdateCheck].enabled);
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::Join].enabled);
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::Connect].enabled);
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::Screen].enabled);
  EXPECT_EQ(mainWindow.caption, core::CaptionInactive);
  // The working set is trimmed once at the end of creation.
  EXPECT_EQ(process.trimCount, 1);
  EXPECT_FALSE(menus.items.empty());
}

TEST_F(MainFormTest, WithoutDebugNoProgressLinesAndNoSprayHelp) {
  form.FormCreate();
  EXPECT_FALSE(Logged("Line speed is 950 B/s"));
  EXPECT_FALSE(Logged("No WinAMP window detected."));
  EXPECT_FALSE(Logged("zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),"));
  EXPECT_FALSE(Logged("zvirc TEXT\t\tsays a text in the IRC channel,"));
  // No spray file was written here, so the spray list stays empty; the script still defines zvin
  // because the script does not depend on debug.
  EXPECT_TRUE(core::G().SprayList.empty());
  EXPECT_NE(dir.Read("zv.cfg").find("alias zvin "), std::string::npos);
}

struct ProbeCase {
  const char* label;
  // Each pair becomes one top window: its class name and its window title.
  std::vector<std::pair<std::string, std::string>> windows;  // class, title
  // The two command-line switches going in.
  bool noWinamp, winampOption;
  // What the probe must leave behind: the media-player control flag and whether OptWinamp ends up
  // on.
  bool wmpControl, optWinamp;
  // The log line expected under debug, or nullptr where no line is checked.
  const char* debugLine;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.label; }

class MediaProbeTest : public MainFormTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(MediaProbeTest, FindsThePlayer) {
  const auto& c = GetParam();
  // Handles are numbered from an arbitrary start, one per window, so titles can be looked up by
  // handle.
  platform::WindowHandle next = 0x100;
  for (const auto& [cls, title] : c.windows) {
    desktop.topWindows[cls] = next;
    desktop.windowTitles[next++] = title;
  }
  core::G().OptDebug = true;
  core::G().OptNoWinamp = c.noWinamp;
  core::G().OptWinamp = c.winampOption;
  form.FormCreate();
  EXPECT_EQ(core::G().WmpControl, c.wmpControl);
  EXPECT_EQ(core::G().OptWinamp, c.optWinamp);
  if (c.debugLine) {
    EXPECT_TRUE(Logged(c.debugLine)) << c.debugLine;
  }
  // The media-key alias is in zv.cfg exactly when OptWinamp ends up on, whichever way that
  // happened.
  EXPECT_EQ(dir.Read("zv.cfg").find("alias zvnext") != std::string::npos, c.optWinamp);
}

// Quotes are stripped from the title and the player's suffix is dropped, so 1. Song "Live" -
// Winamp is logged as 1. Song Live. The other player alone turns both flags on; the option alone
// also ends with both on when no window is found; and OptNoWinamp skips the probe even when a
// window is there.
INSTANTIATE_TEST_SUITE_P(
    Players, MediaProbeTest,
    ::testing::Values(ProbeCase{"Winamp",
                                {{"Winamp v1.x", "1. Song \"Live\" - Winamp"}},
                                false,
                                false,
                                false,
                                true,
                                "WinAMP window found. Currently playing \"1. Song Live\"."},
                      ProbeCase{"MediaPlayerOnly",
                                {{"Media Player 2", "Song Name - Windows Media Player"}},
                                false,
                                false,
                                true,
                                true,
                                "WinAMP window found. Currently playing \"Song Name\"."},
                      ProbeCase{"NothingWithWinampOption", {}, false, true, true, true, "No WinAMP window detected."},
                      ProbeCase{"NoWinampSkipsTheProbe", {{"Winamp v1.x", "x"}}, true, false, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(MainFormTest, IrcHelpAndJoinTimer) {
  core::S().IRCenable = true;
  // The stored value is what FormCreate reads, so it is set in the store as well as in the live
  // settings.
  store.Key(core::SettingsKeyPath)["IRCenable"] = testing_support::FakeUserStore::Dword(1);
  form.FormCreate();
  EXPECT_TRUE(Logged("zvirc TEXT\t\tsays a text in the IRC channel,"));
  // IRC on with an empty nick shows the IRC help but does not start joining.
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::Join].enabled) << "the nick is empty";
}

TEST_F(MainFormTest, CompleteIrcSettingsStartTheJoinTimerUnlessNoIrc) {
  auto& key = store.Key(core::SettingsKeyPath);
  key["IRCenable"] = testing_support::FakeUserStore::Dword(1);
  // All four IRC names are filled, which together with IRCenable is what lets the join timer
  // start.
  for (const char* name : {"IRCNick", "IRCAltNick", "IRCUserName", "IRCRealName"})
    key[name] = testing_support::FakeUserStore::Text("zv");
  form.FormCreate();
  EXPECT_TRUE(mainWindow.timers[platform::TimerId::Join].enabled);

  // A second form shares the fake window and its timers. The Join timer was on after the first
  // creation, so reading it off shows this creation with OptNoIrc switched it off.
  MainForm second;
  core::G().OptNoIrc = true;
  logPane.lines.clear();
  second.FormCreate();
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::Join].enabled);
  EXPECT_FALSE(Logged("zvirc TEXT\t\tsays a text in the IRC channel,"));
}

TEST_F(MainFormTest, UndeletableDumpStops) {
  // A directory with the dump's name cannot be deleted, which is the failing case.
  std::filesystem::create_directory(dir.path() / "condump000.txt");
  EXPECT_EQ(StopCode([&] { form.FormCreate(); }), 0);
  EXPECT_EQ(boxes.messages.back().text, "ERROR: Could not delete condump000.txt. Perhaps write protected ?");
  // No zv.cfg means the stop happens before the game script is written.
  EXPECT_FALSE(dir.Has("zv.cfg"));
}

TEST_F(MainFormTest, TrayIconThatCannotBeAddedShowsTheWindow) {
  tray.trayIconWorks = false;
  form.FormCreate();
  EXPECT_TRUE(Logged("ERROR: Could not add the tray icon !"));
  // Without an icon, the window is shown so the program can still be reached.
  EXPECT_TRUE(mainWindow.mainVisible);
}

// The tray icon is tried again by itself; when it keeps failing, a hidden window is shown so the
// program can still be reached, and a window in view is left alone.
TEST_F(MainFormTest, AnIconMissingForAWhileShowsAHiddenWindowOnce) {
  form.FormCreate();
  // Hidden first, so that the missing icon has a hidden window to bring back.
  mainWindow.HideMainWindow();
  logPane.lines.clear();
  form.OnTrayIconMissing();
  EXPECT_TRUE(mainWindow.IsMainWindowVisible());
  // The error is logged once, the first time the window has to be shown.
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR: Could not add the tray icon !"});
  form.OnTrayIconMissing();
  EXPECT_EQ(logPane.lines.size(), 1u) << "a window in view is not shown again";
}

TEST_F(MainFormTest, FileMenuEnablesByFilesAndMarksBySettings) {
  form.FormCreate();
  // The menu's enabled and checked states are computed when it opens, from the files present and
  // the settings, so each check opens it first.
  form.OnMenuOpen(core::mnuFile);
  EXPECT_FALSE(menus.states[core::mnuViewLog].enabled);
  EXPECT_FALSE(menus.states[core::mnuDeleteLog].enabled);
  EXPECT_FALSE(menus.states[core::mnuViewLogID].enabled);
  // Created by FormCreate, so the editing item is enabled from the first open.
  EXPECT_TRUE(menus.states[core::mnuEditCustom].enabled) << "custom.cfg was created at start";
  // AutoSave starts ticked; LogIDs starts unticked. Each command below flips one.
  EXPECT_TRUE(menus.states[core::mnuAutoSave].checked);
  dir.Write("Zandrovel.txt", "log");
  dir.Write("WONIDs.txt", "ids");
  form.OnMenuCommand(core::mnuAutoSave);
  form.OnMenuCommand(core::mnuLogIDs);
  form.OnMenuOpen(core::mnuFile);
  EXPECT_TRUE(menus.states[core::mnuViewLog].enabled);
  EXPECT_TRUE(menus.states[core::mnuDeleteLog].enabled);
  EXPECT_TRUE(menus.states[core::mnuViewLogID].enabled);
  EXPECT_FALSE(menus.states[core::mnuAutoSave].checked);
  EXPECT_TRUE(menus.states[core::mnuLogIDs].checked);
}

TEST_F(MainFormTest, OptionsMenuResetsOnlineSearchWithoutCredentials) {
  form.FormCreate();
  core::S().BrowseLive = true;
  // A name with no stored password counts as no credentials, so opening the menu turns the online
  // search off and the local search becomes the ticked one.
  core::S().LiveName = "me@example.org";
  form.OnMenuOpen(core::mnuOptions);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_TRUE(menus.states[core::mnuBrowsePB].checked);
  EXPECT_TRUE(menus.states[core::mnuNoVote].checked);
  // AVK and NoVote are ticked in turn: ticking AVK clears the NoVote tick.
  form.OnMenuCommand(core::mnuAVK);
  form.OnMenuOpen(core::mnuOptions);
  EXPECT_TRUE(menus.states[core::mnuAVK].checked);
  EXPECT_FALSE(menus.states[core::mnuNoVote].checked);
}

// The Options tick: the setting, the key bound in zv.cfg, the log followed with the timer, the hint once.
TEST_F(MainFormTest, CheckNewPlayersByThemselvesTick) {
  form.FormCreate();
  form.OnMenuOpen(core::mnuOptions);
  EXPECT_FALSE(menus.states[core::mnuAutoCheck].checked) << "off until ticked";
  EXPECT_FALSE(timers.tmrAutoCheck.enabled());
  form.OnMenuCommand(core::mnuAutoCheck);
  EXPECT_TRUE(core::S().AutoCheck);
  // Ticking appends a bind for the program's key to zv.cfg. F12 is the key in force here, and
  // unticking removes the bind again.
  EXPECT_TRUE(dir.Read("zv.cfg").ends_with("alias zandrovel \"condump\"\r\nbind f12 zvout\r\n"));
  EXPECT_TRUE(timers.tmrAutoCheck.enabled());
  // The hint is logged the first time the option is ticked; the final count shows it is not
  // repeated on a later tick.
  EXPECT_EQ(logPane.lines.back(), console::CondebugHint);
  form.OnMenuOpen(core::mnuOptions);
  EXPECT_TRUE(menus.states[core::mnuAutoCheck].checked);
  form.OnMenuCommand(core::mnuAutoCheck);
  EXPECT_FALSE(core::S().AutoCheck);
  EXPECT_FALSE(timers.tmrAutoCheck.enabled());
  EXPECT_TRUE(dir.Read("zv.cfg").ends_with("alias zandrovel \"condump\"\r\n"));
  form.OnMenuCommand(core::mnuAutoCheck);
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(), std::string(console::CondebugHint)), 1);
}

TEST_F(MainFormTest, FKeySubmenuAndChoice) {
  form.FormCreate();
  // Items run from bindF3 for F3 to bindF3 + 9 for F12, so + 5 is F8.
  form.OnMenuCommand(core::bindF3 + 5);  // F8
  EXPECT_EQ(core::S().FKey, 8);
  EXPECT_NE(dir.Read("zv.cfg").find("bind f8 zvout"), std::string::npos);
  form.OnMenuOpen(core::mnuFKey);
  // Exactly one F-key item is checked after the choice, the one for the chosen key.
  for (int n = 3; n <= 12; ++n) EXPECT_EQ(menus.states[core::bindF3 + n - 3].checked, n == 8) << n;
}

TEST_F(MainFormTest, DeleteLogAsksFirst) {
  dir.Write("Zandrovel.txt", "log");
  form.OnMenuCommand(core::mnuDeleteLog);
  // With no answer queued, the fake box answers No, so the first command only asks.
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "Really delete logfile ?");
  EXPECT_EQ(boxes.messages[0].caption, "Delete logfile");
  EXPECT_EQ(boxes.messages[0].icon, platform::MsgIcon::None);
  EXPECT_TRUE(dir.Has("Zandrovel.txt")) << "No keeps the file";
  boxes.answers = {platform::MsgResult::Yes};
  form.OnMenuCommand(core::mnuDeleteLog);
  EXPECT_FALSE(dir.Has("Zandrovel.txt"));
}

TEST_F(MainFormTest, ShellCommands) {
  form.OnMenuCommand(core::mnuEditCustom);
  form.OnMenuCommand(core::mnuViewLog);
  form.OnMenuCommand(core::mnuViewLogID);
  form.OnMenuCommand(core::mnuTrayBN);
  ASSERT_EQ(shell.shellCalls.size(), 4u);
  EXPECT_EQ(shell.shellCalls[0].verb, "open");
  EXPECT_EQ(shell.shellCalls[0].file, "notepad");
  EXPECT_EQ(shell.shellCalls[0].params, "custom.cfg");
  // An empty verb lets the shell use the file's default action, while custom.cfg is opened
  // explicitly in notepad.
  EXPECT_EQ(shell.shellCalls[1].verb, "");
  EXPECT_EQ(shell.shellCalls[1].params, "Zandrovel.txt");
  EXPECT_EQ(shell.shellCalls[2].params, "WONIDs.txt");
  EXPECT_EQ(shell.shellCalls[3].file, "http://www.blacklist-network.net");
}

// Help, "Player's guide": the README.txt that the release zip puts beside the program, else the home page.
TEST_F(MainFormTest, PlayersGuideBesideTheProgramElseTheHomePage) {
  std::filesystem::create_directories(dir.path() / "program");
  // The guide is looked for beside ExePath, not in the game folder.
  core::G().ExePath = (dir.path() / "program" / "Zandrovel.exe").string();
  // The first call comes before README.txt exists, so the home page is opened.
  form.OnMenuCommand(core::mnuPlayersGuide);
  dir.Write("program/README.txt", "Zandrovel player's guide");
  form.OnMenuCommand(core::mnuPlayersGuide);
  ASSERT_EQ(shell.shellCalls.size(), 2u);
  EXPECT_EQ(shell.shellCalls[0].file, "http://www.zandrovel.net");
  // Once the file exists, it is opened by its full path with the default verb and no parameters.
  EXPECT_EQ(shell.shellCalls[1].file, (dir.path() / "program" / "README.txt").string());
  EXPECT_EQ(shell.shellCalls[1].verb, "");
  EXPECT_EQ(shell.shellCalls[1].params, "");
}

TEST_F(MainFormTest, ShellFailureIsLogged) {
  shell.shellFailure = "The system cannot find the file specified.";
  form.OnMenuCommand(core::mnuViewLog);
  form.OnMenuCommand(core::mnuZV);
  // Each failure is logged with the program and parameters that were tried and the shell's own
  // message in quotes.
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{
                "ERROR while opening notepad Zandrovel.txt ! (\"The system cannot find the file specified.\")",
                "ERROR while opening http://www.zandrovel.net ! (\"The system cannot find the file "
                "specified.\")"}));
}

TEST_F(MainFormTest, AboutBoxFirstLine) {
  form.OnMenuCommand(core::mnuAbout);
  ASSERT_EQ(dialogs.aboutLines.size(), 18u);
  EXPECT_EQ(dialogs.aboutLines[0], "Zandrovel " + std::string(core::ProgramVersion));
  EXPECT_EQ(dialogs.aboutLines[2], "Special thanks to");
  EXPECT_NE(dialogs.aboutLines[9].find("\tBlacklist Network"), std::string::npos);
  // Exactly one tab before each role, so that one tab stop lines the roles up in a column.
  int credits = 0;
  for (const std::string& line : dialogs.aboutLines) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    ++credits;
    // A tab at position 0 would leave the name empty, so each tab must have text before it.
    EXPECT_GT(tab, 0u) << line;
    EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
  }
  // Nine lines carry a tab, one per credit.
  EXPECT_EQ(credits, 9);
}

TEST_F(MainFormTest, TrayIconClicks) {
  // The codes are the notification messages the tray passes on; the expectations show which ones
  // toggle the window, open the menu, or do nothing.
  form.TaskbarEvent(0x0203);
  EXPECT_TRUE(mainWindow.mainVisible) << "a double click shows the window";
  form.TaskbarEvent(0x0203);
  EXPECT_FALSE(mainWindow.mainVisible) << "and a second hides it";
  EXPECT_TRUE(mainWindow.taskbarButtonHidden);
  // Hiding the window trims the working set at least once.
  EXPECT_GE(process.trimCount, 1);

  form.TaskbarEvent(0x0204);
  // The action item's caption is set when the menu opens and depends on whether the window is
  // visible.
  EXPECT_EQ(menus.captions[core::mnuAction], "&Show main window");
  // Choosing the action item from inside the popup shows the hidden window, as a user's pick
  // would.
  tray.onTrayMenu = [&] { form.OnMenuCommand(core::mnuAction); };
  form.TaskbarEvent(0x0201);
  EXPECT_TRUE(mainWindow.mainVisible);
  tray.onTrayMenu = nullptr;
  form.TaskbarEvent(0x0204);
  EXPECT_EQ(menus.captions[core::mnuAction], "&Hide main window");
  // Three popups: two from one event and one from the other.
  EXPECT_EQ(tray.trayMenuPopups, 3);
  form.TaskbarEvent(0x0200);  // a mouse move does nothing
  EXPECT_EQ(tray.trayMenuPopups, 3);
}

// Minimising hides the window into the notification area; while the icon is missing, hiding would leave no
// way back, so the window minimises onto the taskbar instead (the program leaves it to the window).
TEST_F(MainFormTest, MinimisingHidesOnlyWithTheIcon) {
  struct Case {
    const char* label;
    bool icon;
    bool handled;
    bool visible;
  };
  const Case cases[] = {
      {"IconThere", true, true, false},
      {"IconMissing", false, false, true},
  };
  for (const Case& c : cases) {
    tray.trayIcon = c.icon;
    mainWindow.mainVisible = true;
    mainWindow.taskbarButtonHidden = false;
    // OnMinimize returns whether it handled the minimise. Returning false leaves the minimise to
    // the window, which keeps it on the taskbar.
    EXPECT_EQ(form.OnMinimize(), c.handled) << c.label;
    EXPECT_EQ(mainWindow.mainVisible, c.visible) << c.label;
    // The taskbar button is hidden exactly when the window was hidden into the tray.
    EXPECT_EQ(mainWindow.taskbarButtonHidden, !c.visible) << c.label;
  }
}

TEST_F(MainFormTest, ExitSequenceOrder) {
  core::G().OptCmdMenu = true;
  dir.Write("commandmenu.txt", "menu\r\n");
  dir.Write("autoexec.cfg", "bind w +forward\r\n");
  form.FormCreate();
  dir.Write("out.cfg", "x");
  dir.Write("condump.tmp", "x");
  core::S().AutoVote = true;
  journal.clear();
  // FormClose alone runs the exit steps; unlike the lifecycle tests, no close message is sent
  // through the window.
  form.FormClose();
  EXPECT_EQ(journal.front(), "RemoveTrayIcon");
  for (auto id : {platform::TimerId::CondumpCheck, platform::TimerId::UpdateCheck, platform::TimerId::Join,
                  platform::TimerId::Screen, platform::TimerId::Connect})
    EXPECT_FALSE(mainWindow.timers[id].enabled);
  // AutoVote was turned on after creation, so reading 1 back shows the exit saved the live
  // settings.
  EXPECT_EQ(store.Key(core::SettingsKeyPath).at("AutoVote").data[0], 1);
  for (const char* gone : {"out.cfg", "zv.cfg", "condump.tmp"}) EXPECT_FALSE(dir.Has(gone)) << gone;
  EXPECT_EQ(dir.Read("autoexec.cfg"), "bind w +forward\r\n");
  EXPECT_EQ(dir.Read("commandmenu.txt"), "menu\r\n");
}

// A folder watch whose news the test sets: every Take reports a dump's name changed.
class AlwaysNews : public platform::FolderWatch {
 public:
  // Every watch request succeeds, so the form always sets up a watch.
  bool WatchFile(const std::string&, const std::string&) override { return true; }
  bool WatchSubfolders(const std::string&, const std::string&) override { return true; }
  void Unwatch(const std::string&) override {}
  // Each call reports a change to files, never nothing, so every folder-change event looks like a
  // new dump.
  platform::FolderNews Take() override {
    platform::FolderNews news;
    news.files = true;
    return news;
  }
};

TEST_F(MainFormTest, TheDumpWatchLivesFromCreationToTheExit) {
  // A real folder watch with a predicate that always returns true.
  mainWindow.makeFolderWatch = [] { return platform::StartFolderWatch([] { return true; }); };
  form.FormCreate();
  ASSERT_NE(console::DW().watch, nullptr);
  // The watched set holds a single entry, the empty name.
  EXPECT_EQ(console::DW().watched, std::set<std::string>{""});
  EXPECT_TRUE(mainWindow.timers[platform::TimerId::CondumpCheck].enabled) << "the timer goes on beside it";
  form.FormClose();
  // FormClose ends the watch before the window goes, and the retry timer is off too, so nothing
  // fires afterwards.
  EXPECT_EQ(console::DW().watch, nullptr) << "ended, its thread joined, before the window goes";
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::DumpRetry].enabled);
}

TEST_F(MainFormTest, WithTheTimerSwitchedOffForTestsItStaysOff) {
  // setenv changes the whole process, so the variable is removed right after creation to keep
  // later tests unaffected.
  setenv(console::DumpPollVariable, "watch", 1);
  form.FormCreate();
  unsetenv(console::DumpPollVariable);
  // With the variable set to watch, the condump timer is not started and polling is left to the
  // folder watch.
  EXPECT_FALSE(mainWindow.timers[platform::TimerId::CondumpCheck].enabled);
}

TEST_F(MainFormTest, FolderNewsRunsThePollerUnlessAClosePends) {
  // Makes the game present and in front, so the poller's answer can press keys.
  desktop.topWindows["Half-Life"] = 0x77;
  desktop.foreground = 0x77;
  mainWindow.makeFolderWatch = [] { return std::make_unique<AlwaysNews>(); };
  form.FormCreate();
  dir.Write("condump000.txt", "zvtime\r\n");
  form.OnFolderChange();
  // The poller consumed the dump, and its answer to zvtime went into out.cfg.
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_NE(dir.Read("out.cfg").find("The Time"), std::string::npos);

  dir.Write("condump000.txt", "zvtime\r\n");
  // A close is pending, so the next folder change must not start the poller.
  core::BeginClosing();
  form.OnFolderChange();
  EXPECT_TRUE(dir.Has("condump000.txt")) << "no new work once a close is pending";
  // The pending close is carried out by ExitRun, which also ends the watch.
  EXPECT_TRUE(form.ExitRun()) << "the pending close is carried out";
  EXPECT_EQ(console::DW().watch, nullptr);
}

TEST_F(MainFormTest, ChoosingAnFKeyRewritesAndLogsOnlyAChange) {
  game::WriteGameScript(12);
  // Writing the script directly logs nothing, so every line below comes from the menu command.
  EXPECT_TRUE(logPane.lines.empty());
  form.OnMenuCommand(core::bindF3 + 7);  // F10
  form.OnMenuCommand(core::bindF3 + 7);
  // Choosing the same key a second time changes nothing and logs nothing, so only one change is
  // logged, after a blank line.
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "Changing F key to F10 ..."}));
  const std::string script = dir.Read("zv.cfg");
  EXPECT_NE(script.find("alias fzvout \"condump; bind f10 zvout\"\r\n"), std::string::npos);
  // The script starts with contimes 32, 13 characters including the line break.
  EXPECT_EQ(script.substr(0, 13), "contimes 32\r\n");
  const std::string last = "alias zandrovel \"condump\"\r\n";
  EXPECT_EQ(script.substr(script.size() - last.size()), last) << "no empty line at the end";
  // autoexec.cfg holds only the line that runs zv.cfg.
  EXPECT_EQ(dir.Read("autoexec.cfg"), "exec zv.cfg\r\n");
  EXPECT_EQ(CheckedFKey(core::S().FKey), 10);
  // CheckedFKey gives back keys in the menu's range, 10 here, and nullopt for 13, which is outside
  // it.
  EXPECT_EQ(CheckedFKey(13), std::nullopt);
}

}  // namespace
}  // namespace app
