// A start outside any mod directory: the game's mod directories found through Steam's registry values and
// library file, the choice among several, the remembered choice, and the start-up around them.
#include "app/steam_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "core/menu_ids.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/version.h"
#include "game/steam_games.h"
#include "support/program_fixture.h"
#include "support/update_key.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeUserStore;

const char kSteamKey[] = "Software\\Valve\\Steam";
// A second library whose name holds letters outside any ANSI code page (UTF-8 of "Игры").
const char kLibraryName[] = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";

// Program files in Downloads (no mod directory); Steam installed in Steam with Counter-Strike, a second
// library with Day of Defeat, and folders that are no mod directories beside them.
class SteamStartTest : public testing_support::ProgramTest {
 protected:
  SteamStartTest() {
    Use(process, pump, desktop, shell, store, mainWindow, logPane, menus, tray, boxes, dialogs, screen);
    fs::create_directories(dir.path() / "Downloads");
    process.exePath = Win("Downloads\\Zandrovel.exe");
    steam = Win("Steam");
    library = Win(kLibraryName);
    Put(HalfLife(steam) + "\\cstrike", {{"liblist.gam", "game \"Counter-Strike\"\r\n"}, {"config.cfg", ""}});
    Put(HalfLife(steam) + "\\cstrike_hd", {{"liblist.gam", "game \"Counter-Strike HD\"\r\n"}});
    Put(HalfLife(steam) + "\\valve", {{"liblist.gam", "game \"Half-Life\"\r\n"}});  // no config.cfg yet
    Put(HalfLife(steam), {{"liblist.gam", "game \"Half-Life\"\r\n"}, {"config.cfg", ""}, {"hl.exe", "MZ"}});
    Put(HalfLife(library) + "\\dod", {{"liblist.gam", "game \"Day of Defeat\"\r\n"}, {"config.cfg", ""}});
    // The older form of the library file: the install folder is not listed.
    Put(steam + "\\steamapps",
        {{"libraryfolders.vdf", "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1620000000\"\n\t\"1\"\t\t\"" +
                                    Escaped(library) + "\"\n}\n"}});
    // Steam writes its own folder with forward slashes.
    std::string steamPath = steam;
    std::replace(steamPath.begin(), steamPath.end(), '\\', '/');
    store.Key(kSteamKey)["SteamPath"] = FakeUserStore::Text(steamPath);
  }

  // The temporary directory written the Windows way, with backslashes only, as the program writes folders.
  std::string Win(const std::string& name) const {
    std::string root = dir.str();
    std::replace(root.begin(), root.end(), '/', '\\');
    return root + "\\" + name;
  }
  static std::string HalfLife(const std::string& library) { return library + "\\steamapps\\common\\Half-Life"; }
  static std::string Escaped(const std::string& path) {
    std::string escaped;
    for (char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return escaped;
  }
  static fs::path Native(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
  }
  static void Put(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(Native(folder));
    for (const auto& [name, content] : files) std::ofstream(Native(folder) / name, std::ios::binary) << content;
  }
  std::string Cstrike() const { return HalfLife(steam) + "\\cstrike"; }
  std::string Dod() const { return HalfLife(library) + "\\dod"; }
  std::string LastModDir() {
    return store.Key(core::SettingsKeyPath).count("LastModDir") ? core::StoredLastModDir(store) : "<none>";
  }

  std::string steam, library;
};

TEST_F(SteamStartTest, ModDirectoriesHoldBothLiblistAndConfig) {
  const auto games = game::FindSteamGames({library, steam});
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[0].name, "Day of Defeat");
  EXPECT_EQ(games[0].folder, Dod());
  EXPECT_EQ(games[1].name, "Counter-Strike");
  EXPECT_EQ(games[1].folder, Cstrike());
  EXPECT_FALSE(game::IsSteamModDir(HalfLife(steam) + "\\valve")) << "no config.cfg";
  EXPECT_FALSE(game::IsSteamModDir(HalfLife(steam) + "\\cstrike_hd"));
  EXPECT_TRUE(game::IsSteamModDir(HalfLife(steam))) << "by its files; yet Half-Life itself is never listed";
}

TEST_F(SteamStartTest, ALiblistWithoutTitleNamesTheGameByItsFolder) {
  Put(HalfLife(steam) + "\\valve", {{"liblist.gam", "gamedll \"dlls\\hl.dll\"\r\n"}, {"config.cfg", ""}});
  const auto games = game::FindSteamGames({steam});
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(games[1].name, "valve");
}

TEST_F(SteamStartTest, LibrariesComeFromTheRegistryAndTheLibraryFile) {
  EXPECT_EQ(game::SteamLibraries(store), (std::vector<std::string>{library, steam}));
  EXPECT_EQ(store.registry.count(core::SettingsKeyPath), 0u);
}

TEST_F(SteamStartTest, TheMachinesInstallPathServesWhenTheUserHasNone) {
  store.registry.clear();
  store.machineRegistry["SOFTWARE\\Valve\\Steam"]["InstallPath"] = FakeUserStore::Text(steam + "\\");
  EXPECT_EQ(game::SteamLibraries(store), (std::vector<std::string>{library, steam}));
  store.machineRegistry.clear();
  EXPECT_TRUE(game::SteamLibraries(store).empty());
}

// The newer file lists the install folder itself; every folder counts once whatever its spelling.
TEST_F(SteamStartTest, EachLibraryOnceInTheNewerForm) {
  Put(steam + "\\steamapps",
      {{"libraryfolders.vdf", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(steam) +
                                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(library) + "\"\n\t}\n}\n"}});
  store.machineRegistry["SOFTWARE\\WOW6432Node\\Valve\\Steam"]["InstallPath"] = FakeUserStore::Text(steam + "\\");
  EXPECT_EQ(game::SteamLibraries(store), (std::vector<std::string>{steam, library}));
  EXPECT_EQ(game::FindSteamGames(game::SteamLibraries(store)).size(), 2u);
}

TEST_F(SteamStartTest, ChosenGameRunsThereAndIsRememberedAtOnce) {
  dialogs.gameAnswer = platform::GameChoiceResult{1, true};
  std::string storedDuringRun;
  bool scriptThere = false;
  mainWindow.onMessageLoop = [&] {
    storedDuringRun = LastModDir();
    scriptThere = fs::exists(Native(Cstrike()) / "zv.cfg");
  };
  EXPECT_EQ(RunProgram(), 0);

  ASSERT_EQ(dialogs.gameDialogs.size(), 1u);
  const auto& shown = dialogs.gameDialogs[0];
  ASSERT_EQ(shown.games.size(), 2u);
  EXPECT_EQ(shown.games[0].game, "Day of Defeat");
  EXPECT_EQ(shown.games[0].folder, Dod());
  EXPECT_EQ(shown.games[1].game, "Counter-Strike");
  EXPECT_EQ(shown.games[1].folder, Cstrike());
  EXPECT_EQ(shown.selected, 0u);

  ASSERT_TRUE(mainWindow.mainWindowCreated);
  EXPECT_EQ(core::G().ModDir, Cstrike() + "\\");
  EXPECT_EQ(fs::current_path(), Native(Cstrike()));
  EXPECT_TRUE(scriptThere) << "zv.cfg is written into the chosen mod directory";
  EXPECT_EQ(core::G().ArgLine, " -steamdir " + Cstrike());
  ASSERT_GE(logPane.lines.size(), 2u);
  EXPECT_EQ(logPane.lines[0], "Initializing Zandrovel " + std::string(core::ProgramVersion) + " ...");
  EXPECT_EQ(logPane.lines[1], "Running in " + Cstrike() + " (found through Steam).");
  EXPECT_EQ(storedDuringRun, Cstrike()) << "stored when chosen, not only at close";
  EXPECT_EQ(LastModDir(), Cstrike());
  EXPECT_EQ(store.Key(core::SettingsKeyPath).size(), 35u);
  EXPECT_FALSE(fs::exists(dir.path() / "Downloads" / "zv.cfg"));
}

TEST_F(SteamStartTest, RememberedGameIsTakenWithoutAsking) {
  store.Key(core::SettingsKeyPath)["LastModDir"] = FakeUserStore::Text(Dod() + "\\");  // edited by hand
  RunProgram();
  EXPECT_TRUE(dialogs.gameDialogs.empty());
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(fs::current_path(), Native(Dod()));
  EXPECT_EQ(LastModDir(), Dod() + "\\") << "kept as it was stored";
}

TEST_F(SteamStartTest, RememberedFolderThatIsNoModDirectoryAnyMoreAsksAgain) {
  store.Key(core::SettingsKeyPath)["LastModDir"] = FakeUserStore::Text(HalfLife(steam) + "\\valve");
  dialogs.gameAnswer = platform::GameChoiceResult{0, true};
  RunProgram();
  ASSERT_EQ(dialogs.gameDialogs.size(), 1u);
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(LastModDir(), Dod());
}

TEST_F(SteamStartTest, WithoutRememberNothingIsStoredAndTheNextStartAsksAgain) {
  dialogs.gameAnswer = platform::GameChoiceResult{0, false};
  RunProgram();
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "WriteUnicode LastModDir"), 0)
      << "not even the save at close writes it";
  EXPECT_EQ(LastModDir(), "<none>");
  EXPECT_EQ(FindModDirThroughSteam().folder, Dod());
  EXPECT_EQ(dialogs.gameDialogs.size(), 2u);
}

// The player deletes LastModDir while the program runs to be asked again: the exit does not bring it back.
TEST_F(SteamStartTest, LastModDirDeletedWhileRunningStaysDeleted) {
  dialogs.gameAnswer = platform::GameChoiceResult{1, true};
  mainWindow.onMessageLoop = [&] { store.Key(core::SettingsKeyPath).erase("LastModDir"); };
  RunProgram();
  EXPECT_EQ(core::G().ModDir, Cstrike() + "\\");
  EXPECT_EQ(LastModDir(), "<none>");
  process.existingMutexes.clear();
  mainWindow.onMessageLoop = nullptr;
  RunProgram();
  EXPECT_EQ(dialogs.gameDialogs.size(), 2u) << "the next start asks again";
}

// Cancel is the player's own choice: the run ends without a box, telling only a debugger why.
TEST_F(SteamStartTest, CancelEndsQuietlyAndStillStartsAPendingUpdate) {
  testing_support::UpdateKey key;
  dialogs.onGameDialog = [&] {  // an update arrives while the chooser is open
    dir.Write("Downloads/zvupdate.exe", "update");
    dir.Write("Downloads/zvupdate.exe.sig", key.Sign("update"));
  };
  dialogs.gameAnswer.reset();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(dialogs.gameDialogs.size(), 1u);
  EXPECT_FALSE(mainWindow.mainWindowCreated);
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(process.debugLines, std::vector<std::string>{ChooserCancelledLine});
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].file, Win("Downloads\\zvupdate.exe"));
  EXPECT_EQ(store.registry.count(core::SettingsKeyPath), 0u) << "no settings key is made";
}

TEST_F(SteamStartTest, OneGameFoundIsUsedWithoutAskingAndNotRemembered) {
  fs::remove(Native(steam + "\\steamapps\\libraryfolders.vdf"));
  RunProgram();
  EXPECT_TRUE(dialogs.gameDialogs.empty());
  EXPECT_EQ(core::G().ModDir, Cstrike() + "\\");
  EXPECT_EQ(LastModDir(), "<none>");
}

TEST_F(SteamStartTest, WithoutSteamTheOldMessageEndsTheRun) {
  store.registry.clear();
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(dialogs.gameDialogs.empty());
  EXPECT_FALSE(mainWindow.mainWindowCreated);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_NE(boxes.messages[0].text.find("is no valid HL mod directory"), std::string::npos);
}

// The update downloaded during a run found through Steam lands beside the program and restarts it there.
TEST_F(SteamStartTest, UpdateStaysInTheProgramDirectoryAndRestartsInTheChosenGame) {
  testing_support::UpdateKey key;
  fs::remove(Native(steam + "\\steamapps\\libraryfolders.vdf"));
  mainWindow.onMessageLoop = [&] {
    dir.Write("Downloads/zvupdate.exe", "update");
    dir.Write("Downloads/zvupdate.exe.sig", key.Sign("update"));
  };
  RunProgram();
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].file, Win("Downloads\\zvupdate.exe"));
  EXPECT_EQ(shell.shellCalls[0].params, " -steamdir " + Cstrike());
}

bool Offered(const testing_support::FakeMenus& menus) {
  return std::any_of(menus.items.begin(), menus.items.end(),
                     [](const platform::MenuItemSpec& item) { return item.id == core::mnuChooseGame; });
}

// "Choose the game ..." in a run found through Steam: the chooser with the game it runs in selected; another
// game chosen, the program closes as usual and starts itself there, its mutex given up before.
TEST_F(SteamStartTest, ChooseTheGameRestartsInTheChosenOneAndHandsTheMutexOver) {
  process.args = {"-debug"};
  dialogs.gameAnswer = platform::GameChoiceResult{1, false};  // Counter-Strike, not remembered
  bool offered = false;
  mainWindow.onMessageLoop = [&] {
    offered = Offered(menus);
    dialogs.gameAnswer = platform::GameChoiceResult{0, false};  // Day of Defeat
    mainWindow.events_->OnMenuCommand(core::mnuChooseGame);
  };
  bool releasedBeforeStart = false;
  shell.onShellOpen = [&] { releasedBeforeStart = process.mutexReleased; };
  EXPECT_EQ(RunProgram(), 0);

  EXPECT_TRUE(offered);
  ASSERT_EQ(dialogs.gameDialogs.size(), 2u);
  EXPECT_EQ(dialogs.gameDialogs[1].games.size(), 2u);
  EXPECT_EQ(dialogs.gameDialogs[1].selected, 1u) << "the game it runs in";
  EXPECT_TRUE(mainWindow.mainWindowDestroyed);
  EXPECT_FALSE(fs::exists(Native(Cstrike()) / "zv.cfg")) << "the exit sequence ran";
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].verb, "open");
  EXPECT_EQ(shell.shellCalls[0].file, Win("Downloads\\Zandrovel.exe"));
  EXPECT_EQ(shell.shellCalls[0].params, " -debug -restart -steamdir " + Dod());
  EXPECT_TRUE(releasedBeforeStart);
  EXPECT_EQ(LastModDir(), "<none>");
}

// With an update waiting, the restart goes through it: it carries the new arguments on.
TEST_F(SteamStartTest, ARestartWithAPendingUpdateStartsTheUpdate) {
  testing_support::UpdateKey key;
  dialogs.gameAnswer = platform::GameChoiceResult{1, true};
  mainWindow.onMessageLoop = [&] {
    dir.Write("Downloads/zvupdate.exe", "update");
    dir.Write("Downloads/zvupdate.exe.sig", key.Sign("update"));
    dialogs.gameAnswer = platform::GameChoiceResult{0, true};
    mainWindow.events_->OnMenuCommand(core::mnuChooseGame);
  };
  RunProgram();
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].file, Win("Downloads\\zvupdate.exe"));
  EXPECT_EQ(shell.shellCalls[0].params, " -restart -steamdir " + Dod());
  EXPECT_EQ(LastModDir(), Dod()) << "Remember stores the new choice";
}

// The same game chosen, Cancel, or a close that came while the chooser was open: no restart.
TEST_F(SteamStartTest, NoRestartForTheSameGameCancelOrACloseMeanwhile) {
  struct Case {
    const char* name;
    std::optional<platform::GameChoiceResult> answer;
    bool closeMeanwhile;
  };
  const Case cases[] = {{"SameGame", platform::GameChoiceResult{1, false}, false},
                        {"Cancel", std::nullopt, false},
                        {"CloseMeanwhile", platform::GameChoiceResult{0, false}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::ResetLifecycle();
    process.existingMutexes.clear();
    process.mutexReleased = false;
    shell.shellCalls.clear();
    dialogs.gameDialogs.clear();
    mainWindow = testing_support::FakeMainWindow{};
    mainWindow.journal = &journal;
    core::Timers() = core::MainTimers{};
    core::Timers().Attach(&mainWindow);
    dialogs.gameAnswer = platform::GameChoiceResult{1, false};
    mainWindow.onMessageLoop = [&] {
      dialogs.gameAnswer = c.answer;
      // The chooser is a wait: the close arrives while it is open.
      if (c.closeMeanwhile) dialogs.onGameDialog = [&] { mainWindow.CloseMainWindow(); };
      mainWindow.events_->OnMenuCommand(core::mnuChooseGame);
      dialogs.onGameDialog = nullptr;
    };
    RunProgram();
    EXPECT_EQ(dialogs.gameDialogs.size(), 2u);
    EXPECT_TRUE(mainWindow.mainWindowDestroyed);
    EXPECT_TRUE(shell.shellCalls.empty());
    EXPECT_FALSE(process.mutexReleased);
  }
}

// The restarted process waits for the mutex, runs where it was told without asking, and offers the choice again.
TEST_F(SteamStartTest, ARestartRunsInTheHandedFolderAndOffersTheChoiceAgain) {
  process.args = {"-restart", "-steamdir", Dod()};
  process.existingMutexes = {"Zandrovel"};
  process.releasedOnWait = {"Zandrovel"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(process.mutexWaits, std::vector<std::uint32_t>{RestartMutexWaitMs});
  EXPECT_TRUE(dialogs.gameDialogs.empty());
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(core::G().ArgLine, " -steamdir " + Dod());
  ASSERT_GE(logPane.lines.size(), 2u);
  EXPECT_EQ(logPane.lines[1], "Running in " + Dod() + " (found through Steam).");
  EXPECT_TRUE(Offered(menus));
}

// A handed folder that is no mod directory any more: Steam is asked as at any start outside one.
TEST_F(SteamStartTest, AHandedFolderThatIsGoneAsksSteamAgain) {
  process.args = {"-steamdir", Win("gone"), "-debug"};
  dialogs.gameAnswer = platform::GameChoiceResult{0, false};
  RunProgram();
  EXPECT_EQ(dialogs.gameDialogs.size(), 1u);
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(core::G().ArgLine, " -debug -steamdir " + Dod());
}

// Started in a mod directory or with "-dir", Steam is not even asked.
TEST_F(SteamStartTest, AModDirectoryAtHandNeedsNoSteam) {
  process.args = {"-dir", Dod()};
  RunProgram();
  EXPECT_TRUE(dialogs.gameDialogs.empty());
  EXPECT_EQ(core::G().ArgLine, " -dir " + Dod());
  EXPECT_FALSE(Offered(menus)) << "\"Choose the game ...\" only in a run found through Steam";
  ASSERT_FALSE(logPane.lines.empty());
  EXPECT_EQ(
      std::count_if(logPane.lines.begin(), logPane.lines.end(),
                    [](const std::string& line) { return line.find("found through Steam") != std::string::npos; }),
      0);
}

// A mistyped "-dir" (a folder that is no mod directory, or none at all) is told with the message of a start
// outside a mod directory and ends the run: Steam is not asked, even with several games and a remembered one.
TEST_F(SteamStartTest, AMistypedDirIsToldAndSteamIsNeverAsked) {
  core::RememberModDir(store, core::S(), Cstrike());
  for (const std::string& typed : {Win("Downloads"), Win("cstrik"), HalfLife(steam) + "\\valve"}) {
    SCOPED_TRACE(typed);
    boxes.messages.clear();
    process.existingMutexes.clear();  // each start as a new process
    process.args = {"-dir", typed};
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(dialogs.gameDialogs.empty());
    EXPECT_FALSE(mainWindow.mainWindowCreated);
    EXPECT_EQ(core::G().ArgLine, " -dir " + typed);
    EXPECT_EQ(core::G().SteamModDir, "");
    ASSERT_FALSE(boxes.messages.empty());
    EXPECT_EQ(boxes.messages.back().text,
              "ERROR: \"" + core::G().ModDir +
                  "\" is no valid HL mod directory. Either install Zandrovel into an HL mod dir or start it with "
                  "parameter -dir DIRNAME !");
  }
}

}  // namespace
}  // namespace app
