// Steam's library file (steamapps\libraryfolders.vdf) in the forms Steam has written over the years, and
// the KeyValues text under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/keyvalues.h"
#include "game/steam_games.h"

namespace game {
namespace {

using Folders = std::vector<std::string>;

struct LibraryCase {
  const char* label;
  const char* vdf;
  Folders folders;
};

void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.label; }

class LibraryFileTest : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LibraryFileTest, NamesTheLibraries) { EXPECT_EQ(LibraryFoldersOf(GetParam().vdf), GetParam().folders); }

const LibraryCase kLibraryCases[] = {
    {"OlderFormNumberedKeysHoldPaths",
     "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1620000000\"\n\t\"ContentStatsID\"\t\t\"-4242\"\n"
     "\t\"1\"\t\t\"D:\\\\SteamLibrary\"\n\t\"2\"\t\t\"E:\\\\Games\\\\Steam Library\"\n}\n",
     {"D:\\SteamLibrary", "E:\\Games\\Steam Library"}},
    {"NewerFormNumberedBlocksWithPath",
     "\"libraryfolders\"\n{\n\t\"contentstatsid\"\t\t\"-4242\"\n"
     "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files (x86)\\\\Steam\"\n\t\t\"label\"\t\t\"\"\n"
     "\t\t\"contentid\"\t\t\"77\"\n\t\t\"totalsize\"\t\t\"0\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"70\"\t\t\"512\"\n\t\t}\n\t}"
     "\n"
     "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:\\\\SteamLibrary\"\n\t\t\"label\"\t\t\"games\"\n\t\t\"mounted\"\t\t\"1\"\n\t}"
     "\n}\n",
     {"C:\\Program Files (x86)\\Steam", "D:\\SteamLibrary"}},
    {"PathKeyInOtherCaseAndAfterOtherKeys",
     "\"libraryfolders\" { \"1\" { \"label\" \"x\" \"PATH\" \"F:\\\\Lib\" } }",
     {"F:\\Lib"}},
    {"EscapesQuoteTabAndUnknownEscapeKept",
     "\"libraryfolders\" { \"1\" \"D:\\\\My \\\"Games\\\"\" \"2\" \"D:\\\\a\\tb\" \"3\" \"D:\\SteamLib\" }",
     {"D:\\My \"Games\"", "D:\\a\tb", "D:\\SteamLib"}},
    {"ForwardSlashesAndTrailingSeparatorsAreWindowsFolders",
     "\"libraryfolders\" { \"1\" \"d:/steamlibrary/\" \"2\" \"G:\\\\\" }",
     {"d:\\steamlibrary", "G:"}},
    {"PathWithLettersOutsideAnyAnsiCodePageStaysUtf8",
     "\"libraryfolders\"\n{\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"D:"
     "\\\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\\\\xE3\x82\xB2\xE3\x83\xBC"
     "\xE3\x83\xA0\"\n\t}\n}\n",
     {"D:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0"}},
    {"ByteOrderMarkCommentsBareWordsAndConditions",
     "\xEF\xBB\xBF// written by hand\nlibraryfolders\n{\n  1 \"D:\\\\One\" [$WIN32]\n  // \"2\" \"D:\\\\Gone\"\n"
     "  2 { path \"D:\\\\Two\" }\n}\n",
     {"D:\\One", "D:\\Two"}},
    {"JunkAroundIsPassedOver",
     "}}} \"x\" \"y\" \"libraryfolders\" { \"apps\" { \"1\" \"D:\\\\NotALibrary\" } \"1\" { } \"2\" { \"path\" { } }"
     " \"3\" \"\" \"-1\" \"D:\\\\Negative\" \"4x\" \"D:\\\\Mixed\" \"5\" \"D:\\\\Five\" } }}",
     {"D:\\Five"}},
    {"UnterminatedFileKeepsWhatItHolds",
     "\"libraryfolders\" { \"1\" \"D:\\\\Whole\" \"2\" { \"path\" \"D:\\\\Cut",
     {"D:\\Whole", "D:\\Cut"}},
    {"OtherRootIsNoLibraryFile", "\"AppState\" { \"1\" \"D:\\\\x\" }", {}},
    {"EmptyFile", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Forms, LibraryFileTest, ::testing::ValuesIn(kLibraryCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(KeyValuesTest, NestedBlocksKeepTheirOrderAndKeys) {
  const auto top = ParseKeyValues("\"a\" { \"b\" \"1\" \"c\" { \"d\" \"2\" } \"e\" \"3\" } \"f\" \"4\"");
  ASSERT_EQ(top.size(), 2u);
  EXPECT_TRUE(top[0].block);
  ASSERT_EQ(top[0].children.size(), 3u);
  EXPECT_EQ(top[0].children[1].key, "c");
  ASSERT_EQ(top[0].children[1].children.size(), 1u);
  EXPECT_EQ(top[0].children[1].children[0].value, "2");
  EXPECT_EQ(top[0].children[2].value, "3");
  EXPECT_EQ(top[1].key, "f");
  EXPECT_EQ(top[1].value, "4");
}

// A file of thousands of opening braces must neither exhaust the stack nor keep blocks without end; what
// follows the deep part is still read.
TEST(KeyValuesTest, DeepNestingIsReadOverBeyondTheLimit) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "\"k\" { ";
  for (int i = 0; i < 100000; ++i) deep += "} ";
  const auto top = ParseKeyValues(deep + "\"after\" \"1\"");
  ASSERT_EQ(top.size(), 2u);
  int depth = 0;
  for (const KeyValue* level = &top[0]; !level->children.empty(); level = &level->children[0]) ++depth;
  EXPECT_EQ(depth, MaxKeyValuesDepth - 1);
  EXPECT_EQ(top[1].key, "after");
}

TEST(KeyValuesTest, FindKeyIgnoresCaseOfAscii) {
  const auto top = ParseKeyValues("\"LibraryFolders\" { }");
  EXPECT_NE(FindKey(top, "libraryfolders"), nullptr);
  EXPECT_EQ(FindKey(top, "libraryfolder"), nullptr);
}

TEST(WindowsFolderTest, SteamPathOfTheRegistry) {
  EXPECT_EQ(WindowsFolder("c:/program files (x86)/steam"), "c:\\program files (x86)\\steam");
  EXPECT_EQ(WindowsFolder("C:\\Steam\\"), "C:\\Steam");
  EXPECT_EQ(WindowsFolder("/"), "");
}

TEST(LiblistTest, GameTitle) {
  const std::pair<const char*, const char*> cases[] = {
      {"// Valve Game Info file\r\ngame \"Counter-Strike\"\r\nurl_info \"www.counter-strike.net\"\r\n",
       "Counter-Strike"},
      {"gamedll \"dlls\\mp.dll\"\ngame_url \"x\"\n  GAME\t\"Day of Defeat\"\n", "Day of Defeat"},
      {"game\"Half-Life\"", "Half-Life"},
      {"game Bare Word", "Bare"},
      {"game \"Tab\there\"", "Tab here"},
      {"game \"unterminated", "unterminated"},
      {"gamedll \"x.dll\"\n", ""},
      {"", ""},
  };
  for (auto [liblist, title] : cases) EXPECT_EQ(LiblistGameName(liblist), title) << liblist;
}

}  // namespace
}  // namespace game
