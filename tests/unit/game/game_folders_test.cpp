// The folders beside the mod directory that today's client searches and may write into.
#include "game/game_folders.h"

#include <filesystem>
#include <fstream>

#include "support/program_fixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The cases show that a trailing backslash or slash is ignored, both separator kinds are accepted,
// a bare folder name is its own mod name, and a drive root or empty text gives an empty name.
TEST(ModNameTest, LastFolderOfTheModDirectory) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Program Files (x86)\\Steam\\steamapps\\common\\Half-Life\\cstrike\\", "cstrike"},
      {"C:\\Games\\HL\\valve", "valve"},
      {"/home/p/Half-Life/cstrike/", "cstrike"},
      {"cstrike", "cstrike"},
      {"C:\\", ""},  // a drive root: no mod name, so no siblings
      {"", ""},
  };
  // The directory is streamed on failure so the failing case is named in the output.
  for (auto [dir, name] : cases) EXPECT_EQ(ModName(dir), name) << dir;
}

// A Steam installation: Half-Life/cstrike is the current directory, with its siblings.
class GameFoldersTest : public testing_support::ProgramTest {
 protected:
  // Builds, under the test directory, a Half-Life folder holding cstrike, siblings of several
  // kinds, cstrikex (no underscore) and valve_addon (another mod's), then makes cstrike both the
  // current directory and ModDir, the latter with a trailing backslash.
  GameFoldersTest() {
    Use(logPane);
    root = dir.path() / "Half-Life";
    for (const char* folder :
         {"cstrike", "cstrike_addon", "cstrike_hd", "cstrike_downloads", "cstrike_russian", "cstrikex", "valve_addon"})
      fs::create_directories(root / folder);
    // The functions under test name siblings relative to this directory, as the expected "..\\"
    // paths show.
    fs::current_path(root / "cstrike");
    core::G().ModDir = (root / "cstrike").string() + "\\";
  }
  // Writes a file with the given text, "x" unless told otherwise, into one folder under root;
  // binary mode keeps the bytes unchanged.
  void Put(const std::string& folder, const std::string& name, const std::string& text = "x") {
    std::ofstream(root / folder / name, std::ios::binary) << text;
  }
  fs::path root;
};

// Only _addon, _hd and _russian count as searched before the mod; cstrikex and valve_addon are
// never siblings. DumpFolders adds _downloads and puts the mod directory itself first, as the
// empty string.
TEST_F(GameFoldersTest, SiblingsInSearchOrderTerms) {
  EXPECT_EQ(FoldersBeforeMod("cstrike"),
            (std::vector<std::string>{"..\\cstrike_addon", "..\\cstrike_hd", "..\\cstrike_russian"}));
  EXPECT_EQ(DumpFolders("cstrike"), (std::vector<std::string>{"", "..\\cstrike_addon", "..\\cstrike_downloads",
                                                              "..\\cstrike_hd", "..\\cstrike_russian"}));
  // A mod with no siblings, or an empty mod name, still gets the mod directory as its only folder.
  EXPECT_EQ(DumpFolders("dod"), std::vector<std::string>{""}) << "no siblings";
  EXPECT_EQ(DumpFolders(""), std::vector<std::string>{""});
}

// Only files in folders searched before the mod give a warning, one line each in folder order; the
// copy in _downloads and the mod's own zv.cfg are not reported.
TEST_F(GameFoldersTest, ScriptsOfTheSameNameBeforeTheModAreReported) {
  Put("cstrike_addon", "zv.cfg");
  Put("cstrike_hd", "out.cfg");
  Put("cstrike_downloads", "zv.cfg");  // searched after the mod directory: harmless
  Put("cstrike", "zv.cfg");
  ReportShadowingScripts("cstrike");
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{
                               "WARNING: The game may run ..\\cstrike_addon\\zv.cfg instead of Zandrovel's own zv.cfg. "
                               "Please remove or rename that file !",
                               "WARNING: The game may run ..\\cstrike_hd\\out.cfg instead of Zandrovel's own out.cfg. "
                               "Please remove or rename that file !"}));
}

// FirstHolding returns the path of the file in the first listed folder that holds it, the bare
// name for the empty folder, and empty when none does; since "" comes first, the mod directory
// wins once it has the file.
TEST_F(GameFoldersTest, FirstHoldingPrefersTheModDirectory) {
  const auto folders = DumpFolders("cstrike");
  EXPECT_EQ(FirstHolding(folders, "condump000.txt"), "");
  Put("cstrike_hd", "condump000.txt");
  EXPECT_EQ(FirstHolding(folders, "condump000.txt"), "..\\cstrike_hd\\condump000.txt");
  Put("cstrike", "condump000.txt");
  EXPECT_EQ(FirstHolding(folders, "condump000.txt"), "condump000.txt");
}

}  // namespace
}  // namespace game
