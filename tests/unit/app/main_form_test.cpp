#include "app/main_form.h"

#include <algorithm>
#include <cstdlib>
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
  MainFormTest() { host.events_ = &form; }
  bool Logged(const std::string& line) { return std::find(host.log.begin(), host.log.end(), line) != host.log.end(); }
  std::size_t IndexOf(const std::string& line) {
    return static_cast<std::size_t>(std::find(host.log.begin(), host.log.end(), line) - host.log.begin());
  }
  MainForm form{host};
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
    host.registry.clear();
    if (c.stored) host.Key(core::SettingsKeyPath)["ZVAC"] = testing_support::FakeHost::Dword(0);
    host.trayIconWorks = c.iconWorks;
    host.balloons.clear();
    form.FormCreate();
    EXPECT_EQ(host.balloons, c.balloons) << c.label;
  }
  EXPECT_EQ(std::string(FirstStartBalloon), "Zandrovel runs here: double-click for its window.");
}

TEST_F(MainFormTest, CreationStepsInOrder) {
  dir.Write("condump003.txt", "old");
  dir.Write("condump000.txt", "old");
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
      "The following commands are available in your Half-Life (1.1.0.9+) console:",
      "zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),",
      "You're now ready to join a server.",
  };
  std::size_t last = 0;
  for (const auto& line : order) {
    const std::size_t at = IndexOf(line);
    ASSERT_LT(at, host.log.size()) << "missing: " << line;
    EXPECT_GE(at, last) << "out of order: " << line;
    last = at;
  }
  EXPECT_TRUE(Logged("Deleting condump000.txt"));
  EXPECT_TRUE(Logged("Deleting condump003.txt"));
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_FALSE(dir.Has("condump003.txt"));
  EXPECT_EQ(dir.Read("custom.cfg"),
            "// custom.cfg\r\n// Please add players in this format:\r\n// WONID Comment\r\n"
            "// Comment may be any phrase with blanks etc. except //\r\n");
  EXPECT_TRUE(
      Logged("blacklist_banned.cfg not found. You can download it at http://www.blacklist-network.net or with File, "
             "\"Download new blacklist_banned.cfg ...\"."));
  EXPECT_EQ(host.log.back(),
            "ATTENTION: Please keep in mind that this program is based on the Blacklist and NOT every player you find "
            "is automatically cheating at the moment !");
  EXPECT_EQ(host.statusTexts[0], "http://www.zandrovel.net");
  EXPECT_EQ(host.statusTexts[1], "Browse blacklist_banned.cfg.");
  EXPECT_TRUE(host.trayIcon);
  EXPECT_TRUE(host.timers[platform::TimerId::CondumpCheck].enabled);
  EXPECT_TRUE(host.timers[platform::TimerId::UpdateCheck].enabled);
  EXPECT_FALSE(host.timers[platform::TimerId::Join].enabled);
  EXPECT_FALSE(host.timers[platform::TimerId::Connect].enabled);
  EXPECT_FALSE(host.timers[platform::TimerId::Screen].enabled);
  EXPECT_EQ(host.caption, core::CaptionInactive);
  EXPECT_EQ(host.trimCount, 1);
  EXPECT_FALSE(host.menus.empty());
}

TEST_F(MainFormTest, WithoutDebugNoProgressLinesAndNoSprayHelp) {
  form.FormCreate();
  EXPECT_FALSE(Logged("Line speed is 950 B/s"));
  EXPECT_FALSE(Logged("No WinAMP window detected."));
  EXPECT_FALSE(Logged("zvspray\t\t\ttoggles between spraylogos (pldecal.*.wad),"));
  EXPECT_FALSE(Logged("zvirc TEXT\t\tsays a text in the IRC channel,"));
  EXPECT_TRUE(core::G().SprayList.empty());
  EXPECT_NE(dir.Read("zv.cfg").find("alias zvin "), std::string::npos);
}

struct ProbeCase {
  const char* label;
  std::vector<std::pair<std::string, std::string>> windows;  // class, title
  bool noWinamp, winampOption;
  bool wmpControl, optWinamp;
  const char* debugLine;
};

void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.label; }

class MediaProbeTest : public MainFormTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(MediaProbeTest, FindsThePlayer) {
  const auto& c = GetParam();
  platform::WindowHandle next = 0x100;
  for (const auto& [cls, title] : c.windows) {
    host.topWindows[cls] = next;
    host.windowTitles[next++] = title;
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
  EXPECT_EQ(dir.Read("zv.cfg").find("alias zvnext") != std::string::npos, c.optWinamp);
}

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
  host.Key(core::SettingsKeyPath)["IRCenable"] = testing_support::FakeHost::Dword(1);
  form.FormCreate();
  EXPECT_TRUE(Logged("zvirc TEXT\t\tsays a text in the IRC channel,"));
  EXPECT_FALSE(host.timers[platform::TimerId::Join].enabled) << "the nick is empty";
}

TEST_F(MainFormTest, CompleteIrcSettingsStartTheJoinTimerUnlessNoIrc) {
  auto& key = host.Key(core::SettingsKeyPath);
  key["IRCenable"] = testing_support::FakeHost::Dword(1);
  for (const char* name : {"IRCNick", "IRCAltNick", "IRCUserName", "IRCRealName"})
    key[name] = testing_support::FakeHost::Text("zv");
  form.FormCreate();
  EXPECT_TRUE(host.timers[platform::TimerId::Join].enabled);

  MainForm second(host);
  core::G().OptNoIrc = true;
  host.log.clear();
  second.FormCreate();
  EXPECT_FALSE(host.timers[platform::TimerId::Join].enabled);
  EXPECT_FALSE(Logged("zvirc TEXT\t\tsays a text in the IRC channel,"));
}

TEST_F(MainFormTest, UndeletableDumpStops) {
  std::filesystem::create_directory(dir.path() / "condump000.txt");
  EXPECT_EQ(StopCode([&] { form.FormCreate(); }), 0);
  EXPECT_EQ(host.messages.back().text, "ERROR: Could not delete condump000.txt. Perhaps write protected ?");
  EXPECT_FALSE(dir.Has("zv.cfg"));
}

TEST_F(MainFormTest, TrayIconThatCannotBeAddedShowsTheWindow) {
  host.trayIconWorks = false;
  form.FormCreate();
  EXPECT_TRUE(Logged("ERROR: Could not add the tray icon !"));
  EXPECT_TRUE(host.mainVisible);
}

// The host tries a lost icon again by itself; when it keeps failing, a hidden window is shown so the
// program can still be reached, and a window in view is left alone.
TEST_F(MainFormTest, AnIconMissingForAWhileShowsAHiddenWindowOnce) {
  form.FormCreate();
  host.HideMainWindow();
  host.log.clear();
  form.OnTrayIconMissing();
  EXPECT_TRUE(host.IsMainWindowVisible());
  EXPECT_EQ(host.log, std::vector<std::string>{"ERROR: Could not add the tray icon !"});
  form.OnTrayIconMissing();
  EXPECT_EQ(host.log.size(), 1u) << "a window in view is not shown again";
}

TEST_F(MainFormTest, FileMenuEnablesByFilesAndMarksBySettings) {
  form.FormCreate();
  form.OnMenuOpen(core::mnuFile);
  EXPECT_FALSE(host.menuStates[core::mnuViewLog].enabled);
  EXPECT_FALSE(host.menuStates[core::mnuDeleteLog].enabled);
  EXPECT_FALSE(host.menuStates[core::mnuViewLogID].enabled);
  EXPECT_TRUE(host.menuStates[core::mnuEditCustom].enabled) << "custom.cfg was created at start";
  EXPECT_TRUE(host.menuStates[core::mnuAutoSave].checked);
  dir.Write("Zandrovel.txt", "log");
  dir.Write("WONIDs.txt", "ids");
  form.OnMenuCommand(core::mnuAutoSave);
  form.OnMenuCommand(core::mnuLogIDs);
  form.OnMenuOpen(core::mnuFile);
  EXPECT_TRUE(host.menuStates[core::mnuViewLog].enabled);
  EXPECT_TRUE(host.menuStates[core::mnuDeleteLog].enabled);
  EXPECT_TRUE(host.menuStates[core::mnuViewLogID].enabled);
  EXPECT_FALSE(host.menuStates[core::mnuAutoSave].checked);
  EXPECT_TRUE(host.menuStates[core::mnuLogIDs].checked);
}

TEST_F(MainFormTest, OptionsMenuResetsOnlineSearchWithoutCredentials) {
  form.FormCreate();
  core::S().BrowseLive = true;
  core::S().LiveName = "me@example.org";
  form.OnMenuOpen(core::mnuOptions);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_TRUE(host.menuStates[core::mnuBrowsePB].checked);
  EXPECT_TRUE(host.menuStates[core::mnuNoVote].checked);
  form.OnMenuCommand(core::mnuAVK);
  form.OnMenuOpen(core::mnuOptions);
  EXPECT_TRUE(host.menuStates[core::mnuAVK].checked);
  EXPECT_FALSE(host.menuStates[core::mnuNoVote].checked);
}

TEST_F(MainFormTest, FKeySubmenuAndChoice) {
  form.FormCreate();
  form.OnMenuCommand(core::bindF3 + 5);  // F8
  EXPECT_EQ(core::S().FKey, 8);
  EXPECT_NE(dir.Read("zv.cfg").find("bind f8 zvout"), std::string::npos);
  form.OnMenuOpen(core::mnuFKey);
  for (int n = 3; n <= 12; ++n) EXPECT_EQ(host.menuStates[core::bindF3 + n - 3].checked, n == 8) << n;
}

TEST_F(MainFormTest, DeleteLogAsksFirst) {
  dir.Write("Zandrovel.txt", "log");
  form.OnMenuCommand(core::mnuDeleteLog);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "Really delete logfile ?");
  EXPECT_EQ(host.messages[0].caption, "Delete logfile");
  EXPECT_EQ(host.messages[0].icon, platform::MsgIcon::None);
  EXPECT_TRUE(dir.Has("Zandrovel.txt")) << "No keeps the file";
  host.answers = {platform::MsgResult::Yes};
  form.OnMenuCommand(core::mnuDeleteLog);
  EXPECT_FALSE(dir.Has("Zandrovel.txt"));
}

TEST_F(MainFormTest, ShellCommands) {
  form.OnMenuCommand(core::mnuEditCustom);
  form.OnMenuCommand(core::mnuViewLog);
  form.OnMenuCommand(core::mnuViewLogID);
  form.OnMenuCommand(core::mnuTrayBN);
  ASSERT_EQ(host.shellCalls.size(), 4u);
  EXPECT_EQ(host.shellCalls[0].verb, "open");
  EXPECT_EQ(host.shellCalls[0].file, "notepad");
  EXPECT_EQ(host.shellCalls[0].params, "custom.cfg");
  EXPECT_EQ(host.shellCalls[1].verb, "");
  EXPECT_EQ(host.shellCalls[1].params, "Zandrovel.txt");
  EXPECT_EQ(host.shellCalls[2].params, "WONIDs.txt");
  EXPECT_EQ(host.shellCalls[3].file, "http://www.blacklist-network.net");
}

TEST_F(MainFormTest, ShellFailureIsLogged) {
  host.shellFailure = "The system cannot find the file specified.";
  form.OnMenuCommand(core::mnuViewLog);
  form.OnMenuCommand(core::mnuZV);
  EXPECT_EQ(host.log,
            (std::vector<std::string>{
                "ERROR while opening notepad Zandrovel.txt ! (\"The system cannot find the file specified.\")",
                "ERROR while opening http://www.zandrovel.net ! (\"The system cannot find the file "
                "specified.\")"}));
}

TEST_F(MainFormTest, AboutBoxFirstLine) {
  form.OnMenuCommand(core::mnuAbout);
  ASSERT_EQ(host.aboutLines.size(), 18u);
  EXPECT_EQ(host.aboutLines[0], "Zandrovel " + std::string(core::ProgramVersion));
  EXPECT_EQ(host.aboutLines[2], "Special thanks to");
  EXPECT_NE(host.aboutLines[9].find("\tBlacklist Network"), std::string::npos);
  // Exactly one tab before each role, so that one tab stop lines the roles up in a column.
  int credits = 0;
  for (const std::string& line : host.aboutLines) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    ++credits;
    EXPECT_GT(tab, 0u) << line;
    EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
  }
  EXPECT_EQ(credits, 9);
}

TEST_F(MainFormTest, TrayIconClicks) {
  form.TaskbarEvent(0x0203);
  EXPECT_TRUE(host.mainVisible) << "a double click shows the window";
  form.TaskbarEvent(0x0203);
  EXPECT_FALSE(host.mainVisible) << "and a second hides it";
  EXPECT_TRUE(host.taskbarButtonHidden);
  EXPECT_GE(host.trimCount, 1);

  form.TaskbarEvent(0x0204);
  EXPECT_EQ(host.menuCaptions[core::mnuAction], "Show main window");
  host.onTrayMenu = [&] { form.OnMenuCommand(core::mnuAction); };
  form.TaskbarEvent(0x0201);
  EXPECT_TRUE(host.mainVisible);
  host.onTrayMenu = nullptr;
  form.TaskbarEvent(0x0204);
  EXPECT_EQ(host.menuCaptions[core::mnuAction], "Hide main window");
  EXPECT_EQ(host.trayMenuPopups, 3);
  form.TaskbarEvent(0x0200);  // a mouse move does nothing
  EXPECT_EQ(host.trayMenuPopups, 3);
}

TEST_F(MainFormTest, MinimisingHides) {
  host.mainVisible = true;
  form.OnMinimize();
  EXPECT_FALSE(host.mainVisible);
  EXPECT_TRUE(host.taskbarButtonHidden);
}

TEST_F(MainFormTest, ExitSequenceOrder) {
  core::G().OptCmdMenu = true;
  dir.Write("commandmenu.txt", "menu\r\n");
  dir.Write("autoexec.cfg", "bind w +forward\r\n");
  form.FormCreate();
  dir.Write("out.cfg", "x");
  dir.Write("condump.tmp", "x");
  core::S().AutoVote = true;
  host.calls.clear();
  form.FormClose();
  EXPECT_EQ(host.calls.front(), "RemoveTrayIcon");
  for (auto id : {platform::TimerId::CondumpCheck, platform::TimerId::UpdateCheck, platform::TimerId::Join,
                  platform::TimerId::Screen, platform::TimerId::Connect})
    EXPECT_FALSE(host.timers[id].enabled);
  EXPECT_EQ(host.Key(core::SettingsKeyPath).at("AutoVote").data[0], 1);
  for (const char* gone : {"out.cfg", "zv.cfg", "condump.tmp"}) EXPECT_FALSE(dir.Has(gone)) << gone;
  EXPECT_EQ(dir.Read("autoexec.cfg"), "bind w +forward\r\n");
  EXPECT_EQ(dir.Read("commandmenu.txt"), "menu\r\n");
}

// A folder watch whose news the test sets: every Take reports a dump's name changed.
class AlwaysNews : public platform::FolderWatch {
 public:
  bool WatchFile(const std::string&, const std::string&) override { return true; }
  bool WatchSubfolders(const std::string&, const std::string&) override { return true; }
  void Unwatch(const std::string&) override {}
  platform::FolderNews Take() override {
    platform::FolderNews news;
    news.files = true;
    return news;
  }
};

TEST_F(MainFormTest, TheDumpWatchLivesFromCreationToTheExit) {
  host.makeFolderWatch = [] { return platform::StartFolderWatch([] { return true; }); };
  form.FormCreate();
  ASSERT_NE(console::DW().watch, nullptr);
  EXPECT_EQ(console::DW().watched, std::set<std::string>{""});
  EXPECT_TRUE(host.timers[platform::TimerId::CondumpCheck].enabled) << "the timer goes on beside it";
  form.FormClose();
  EXPECT_EQ(console::DW().watch, nullptr) << "ended, its thread joined, before the window goes";
  EXPECT_FALSE(host.timers[platform::TimerId::DumpRetry].enabled);
}

TEST_F(MainFormTest, WithTheTimerSwitchedOffForTestsItStaysOff) {
  setenv(console::DumpPollVariable, "watch", 1);
  form.FormCreate();
  unsetenv(console::DumpPollVariable);
  EXPECT_FALSE(host.timers[platform::TimerId::CondumpCheck].enabled);
}

TEST_F(MainFormTest, FolderNewsRunsThePollerUnlessAClosePends) {
  host.topWindows["Half-Life"] = 0x77;
  host.foreground = 0x77;
  host.makeFolderWatch = [] { return std::make_unique<AlwaysNews>(); };
  form.FormCreate();
  dir.Write("condump000.txt", "zvtime\r\n");
  form.OnFolderChange();
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_NE(dir.Read("out.cfg").find("The Time"), std::string::npos);

  dir.Write("condump000.txt", "zvtime\r\n");
  core::BeginClosing();
  form.OnFolderChange();
  EXPECT_TRUE(dir.Has("condump000.txt")) << "no new work once a close is pending";
  EXPECT_TRUE(form.ExitRun()) << "the pending close is carried out";
  EXPECT_EQ(console::DW().watch, nullptr);
}

TEST_F(MainFormTest, ChoosingAnFKeyRewritesAndLogsOnlyAChange) {
  game::WriteGameScript(12);
  EXPECT_TRUE(host.log.empty());
  form.OnMenuCommand(core::bindF3 + 7);  // F10
  form.OnMenuCommand(core::bindF3 + 7);
  EXPECT_EQ(host.log, (std::vector<std::string>{"", "Changing F key to F10 ..."}));
  const std::string script = dir.Read("zv.cfg");
  EXPECT_NE(script.find("alias fzvout \"condump; bind f10 zvout\"\r\n"), std::string::npos);
  EXPECT_EQ(script.substr(0, 13), "contimes 32\r\n");
  const std::string last = "alias zandrovel \"condump\"\r\n";
  EXPECT_EQ(script.substr(script.size() - last.size()), last) << "no empty line at the end";
  EXPECT_EQ(dir.Read("autoexec.cfg"), "exec zv.cfg\r\n");
  EXPECT_EQ(CheckedFKey(core::S().FKey), 10);
  EXPECT_EQ(CheckedFKey(13), std::nullopt);
}

}  // namespace
}  // namespace app
