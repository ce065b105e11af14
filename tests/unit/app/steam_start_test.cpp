// A start outside any mod directory: the game's mod directories found through Steam's registry values and
// library file, the choice among several, the remembered choice, and the start-up around them.
#include "app/steam_start.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/startup.h"
#include "core/options.h"
#include "core/settings.h"
#include "game/steam_games.h"
#include "support/program_fixture.h"
#include "support/update_key.h"
#include "core/version.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using testing_support::FakeHost;

const char kSteamKey[] = "Software\\Valve\\Steam";
// A second library whose name holds letters outside any ANSI code page (UTF-8 of "Игры").
const char kLibraryName[] = "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";

// Program files in Downloads (no mod directory); Steam installed in Steam with Counter-Strike, a second
// library with Day of Defeat, and folders that are no mod directories beside them.
class SteamStartTest : public testing_support::ProgramTest {
 protected:
  SteamStartTest() {
    fs::create_directories(dir.path() / "Downloads");
    host.exePath = Win("Downloads\\Zandrovel.exe");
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
    host.Key(kSteamKey)["SteamPath"] = FakeHost::Text(steamPath);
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
    return host.Key(core::SettingsKeyPath).count("LastModDir") ? core::StoredLastModDir(host) : "<none>";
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
  EXPECT_EQ(game::SteamLibraries(host), (std::vector<std::string>{library, steam}));
  EXPECT_EQ(host.registry.count(core::SettingsKeyPath), 0u);
}

TEST_F(SteamStartTest, TheMachinesInstallPathServesWhenTheUserHasNone) {
  host.registry.clear();
  host.machineRegistry["SOFTWARE\\Valve\\Steam"]["InstallPath"] = FakeHost::Text(steam + "\\");
  EXPECT_EQ(game::SteamLibraries(host), (std::vector<std::string>{library, steam}));
  host.machineRegistry.clear();
  EXPECT_TRUE(game::SteamLibraries(host).empty());
}

// The newer file lists the install folder itself; every folder counts once whatever its spelling.
TEST_F(SteamStartTest, EachLibraryOnceInTheNewerForm) {
  Put(steam + "\\steamapps",
      {{"libraryfolders.vdf", "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(steam) +
                                  "\"\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"" + Escaped(library) + "\"\n\t}\n}\n"}});
  host.machineRegistry["SOFTWARE\\WOW6432Node\\Valve\\Steam"]["InstallPath"] = FakeHost::Text(steam + "\\");
  EXPECT_EQ(game::SteamLibraries(host), (std::vector<std::string>{steam, library}));
  EXPECT_EQ(game::FindSteamGames(game::SteamLibraries(host)).size(), 2u);
}

TEST_F(SteamStartTest, ChosenGameRunsThereAndIsRememberedAtOnce) {
  host.gameAnswer = platform::GameChoiceResult{1, true};
  std::string storedDuringRun;
  bool scriptThere = false;
  host.onMessageLoop = [&] {
    storedDuringRun = LastModDir();
    scriptThere = fs::exists(Native(Cstrike()) / "zv.cfg");
  };
  EXPECT_EQ(RunProgram(host), 0);

  ASSERT_EQ(host.gameDialogs.size(), 1u);
  const auto& shown = host.gameDialogs[0];
  ASSERT_EQ(shown.games.size(), 2u);
  EXPECT_EQ(shown.games[0].game, "Day of Defeat");
  EXPECT_EQ(shown.games[0].folder, Dod());
  EXPECT_EQ(shown.games[1].game, "Counter-Strike");
  EXPECT_EQ(shown.games[1].folder, Cstrike());
  EXPECT_EQ(shown.selected, 0u);

  ASSERT_TRUE(host.mainWindowCreated);
  EXPECT_EQ(core::G().ModDir, Cstrike() + "\\");
  EXPECT_EQ(fs::current_path(), Native(Cstrike()));
  EXPECT_TRUE(scriptThere) << "zv.cfg is written into the chosen mod directory";
  EXPECT_EQ(core::G().ArgLine, " -dir " + Cstrike());
  ASSERT_GE(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "Initializing Zandrovel " + std::string(core::ProgramVersion) + " ...");
  EXPECT_EQ(host.log[1], "Running in " + Cstrike() + " (found through Steam).");
  EXPECT_EQ(storedDuringRun, Cstrike()) << "stored when chosen, not only at close";
  EXPECT_EQ(LastModDir(), Cstrike());
  EXPECT_EQ(host.Key(core::SettingsKeyPath).size(), 31u);
  EXPECT_FALSE(fs::exists(dir.path() / "Downloads" / "zv.cfg"));
}

TEST_F(SteamStartTest, RememberedGameIsTakenWithoutAsking) {
  host.Key(core::SettingsKeyPath)["LastModDir"] = FakeHost::Text(Dod() + "\\");  // edited by hand
  RunProgram(host);
  EXPECT_TRUE(host.gameDialogs.empty());
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(fs::current_path(), Native(Dod()));
  EXPECT_EQ(LastModDir(), Dod() + "\\") << "kept as it was stored";
}

TEST_F(SteamStartTest, RememberedFolderThatIsNoModDirectoryAnyMoreAsksAgain) {
  host.Key(core::SettingsKeyPath)["LastModDir"] = FakeHost::Text(HalfLife(steam) + "\\valve");
  host.gameAnswer = platform::GameChoiceResult{0, true};
  RunProgram(host);
  ASSERT_EQ(host.gameDialogs.size(), 1u);
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(LastModDir(), Dod());
}

TEST_F(SteamStartTest, WithoutRememberNothingIsStoredAndTheNextStartAsksAgain) {
  host.gameAnswer = platform::GameChoiceResult{0, false};
  RunProgram(host);
  EXPECT_EQ(core::G().ModDir, Dod() + "\\");
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "WriteUnicode LastModDir"), 1)
      << "only the save at close writes it";
  EXPECT_EQ(LastModDir(), "");
  EXPECT_EQ(FindModDirThroughSteam(host), Dod());
  EXPECT_EQ(host.gameDialogs.size(), 2u);
}

TEST_F(SteamStartTest, CancelShowsTheOldMessageAndStillStartsAPendingUpdate) {
  testing_support::UpdateKey key;
  host.onMessageBox = [&] {  // an update arrives while the message is shown
    dir.Write("Downloads/zvupdate.exe", "update");
    dir.Write("Downloads/zvupdate.exe.sig", key.Sign("update"));
  };
  host.gameAnswer.reset();
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_EQ(host.gameDialogs.size(), 1u);
  EXPECT_FALSE(host.mainWindowCreated);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "ERROR: \"" + Win("Downloads\\") +
                                       "\" is no valid HL mod directory. Either install Zandrovel into an HL mod "
                                       "dir or start it with parameter -dir DIRNAME !");
  ASSERT_EQ(host.shellCalls.size(), 1u);
  EXPECT_EQ(host.shellCalls[0].file, Win("Downloads\\zvupdate.exe"));
  EXPECT_EQ(host.registry.count(core::SettingsKeyPath), 0u) << "no settings key is made";
}

TEST_F(SteamStartTest, OneGameFoundIsUsedWithoutAskingAndNotRemembered) {
  fs::remove(Native(steam + "\\steamapps\\libraryfolders.vdf"));
  RunProgram(host);
  EXPECT_TRUE(host.gameDialogs.empty());
  EXPECT_EQ(core::G().ModDir, Cstrike() + "\\");
  EXPECT_EQ(LastModDir(), "");
}

TEST_F(SteamStartTest, WithoutSteamTheOldMessageEndsTheRun) {
  host.registry.clear();
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_TRUE(host.gameDialogs.empty());
  EXPECT_FALSE(host.mainWindowCreated);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].text.find("is no valid HL mod directory"), std::string::npos);
}

// The update downloaded during a run found through Steam lands beside the program and restarts it there.
TEST_F(SteamStartTest, UpdateStaysInTheProgramDirectoryAndRestartsInTheChosenGame) {
  testing_support::UpdateKey key;
  fs::remove(Native(steam + "\\steamapps\\libraryfolders.vdf"));
  host.onMessageLoop = [&] {
    dir.Write("Downloads/zvupdate.exe", "update");
    dir.Write("Downloads/zvupdate.exe.sig", key.Sign("update"));
  };
  RunProgram(host);
  ASSERT_EQ(host.shellCalls.size(), 1u);
  EXPECT_EQ(host.shellCalls[0].file, Win("Downloads\\zvupdate.exe"));
  EXPECT_EQ(host.shellCalls[0].params, " -dir " + Cstrike());
}

// Started in a mod directory or with "-dir", Steam is not even asked.
TEST_F(SteamStartTest, AModDirectoryAtHandNeedsNoSteam) {
  host.args = {"-dir", Dod()};
  RunProgram(host);
  EXPECT_TRUE(host.gameDialogs.empty());
  EXPECT_EQ(core::G().ArgLine, " -dir " + Dod());
  ASSERT_FALSE(host.log.empty());
  EXPECT_EQ(
      std::count_if(host.log.begin(), host.log.end(),
                    [](const std::string& line) { return line.find("found through Steam") != std::string::npos; }),
      0);
}

}  // namespace
}  // namespace app
