// Steam's library file (steamapps\libraryfolders.vdf) in the forms Steam has written over the years, and
// the KeyValues text under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/keyvalues.h"
#include "game/steam_games.h"
#include "support/program_fixture.h"

namespace game {
namespace {

using Folders = std::vector<std::string>;

// One row of the parameterized test: the library file text and the folders LibraryFoldersOf must
// return, in order.
struct LibraryCase {
  const char* label;
  const char* vdf;
  Folders folders;
};

// gtest uses this overload to print a parameter, so a failure names the row by its label, not by a
// dump of its bytes.
void PrintTo(const LibraryCase& c, std::ostream* os) { *os << c.label; }

class LibraryFileTest : public ::testing::TestWithParam<LibraryCase> {};

// The whole vector is compared, so the count, the order and each string must all match.
TEST_P(LibraryFileTest, NamesTheLibraries) { EXPECT_EQ(LibraryFoldersOf(GetParam().vdf), GetParam().folders); }

// Older files keep paths as numbered values, and newer ones as numbered blocks with a path key
// matched in any case. Keys that are not plain non-negative numbers, empty paths, paths inside an
// "apps" block and blocks without a path are left out. An unterminated file still yields what it
// holds. Another root, or an empty file, yields nothing.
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
    {"OnlySteamsEscapesAreRead",
     "\"libraryfolders\" { \"1\" \"D:\\\\My \\\"Games\\\"\" \"2\" \"D:\\\\a\\tb\" \"3\" \"D:\\SteamLib\" }",
     {"D:\\My \"Games\"", "D:\\a\\tb", "D:\\SteamLib"}},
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

// The label becomes the test name, so each label must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, LibraryFileTest, ::testing::ValuesIn(kLibraryCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A library file edited by hand has single backslashes; the folders it names are made on disk, so that
// the choice between the escaped and the raw reading meets real folders.
struct HandWrittenCase {
  const char* label;
  const char* vdf;    // "{dir}" stands for the test's folder
  Folders made;       // folders made below {dir} (backslashes), before the file is read
  Folders expected;   // "{dir}" as above
};

void PrintTo(const HandWrittenCase& c, std::ostream* os) { *os << c.label; }

// WithParamInterface is used because the base is already a test fixture. ProgramTest supplies dir
// and logPane.
class HandWrittenLibraryTest : public testing_support::ProgramTest,
                               public ::testing::WithParamInterface<HandWrittenCase> {};

// Replaces each "{dir}" with dir. The search resumes after the inserted text, so "{dir}\\a" with
// dir "/t" becomes "/t\\a" and the inserted text is not scanned again.
std::string WithDir(std::string text, const std::string& dir) {
  for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}", at + dir.size()))
    text.replace(at, 5, dir);
  return text;
}

TEST_P(HandWrittenLibraryTest, NamesTheFoldersThatExist) {
  Use(logPane);
  const std::string root = dir.str();
  // Folders are made before the file is read, because the reader chooses between the escaped and
  // the raw reading of a path by which one names an existing folder.
  for (const std::string& made : GetParam().made) {
    std::string native = made;
    // Rows spell folders with backslashes. Turning them into slashes lets std::filesystem make the
    // nested folders on any host.
    std::replace(native.begin(), native.end(), '\\', '/');
    std::filesystem::create_directories(dir.path() / native);
  }
  Folders expected;  // as Windows folders: the temporary folder's slashes become backslashes
  // Expected folders go through WindowsFolder too, because returned folders use backslashes and
  // carry no trailing separator.
  for (const std::string& folder : GetParam().expected) expected.push_back(WindowsFolder(WithDir(folder, root)));
  EXPECT_EQ(LibraryFoldersOf(WithDir(GetParam().vdf, root)), expected);
}

// A single backslash before n, t or a quote could be read as an escape, and the raw text is kept
// where only it names a made folder. A backslash right before a line end, brace or end of file
// ends the value and is dropped. A tab inside a path drops only that library.
const HandWrittenCase kHandWrittenCases[] = {
    {"NewlineLookalikeStaysABackslash", "\"libraryfolders\" { \"1\" \"{dir}\\new games\\SteamLibrary\" }",
     {"new games\\SteamLibrary"}, {"{dir}\\new games\\SteamLibrary"}},
    {"TabLookalikeStaysABackslash", "\"libraryfolders\" { \"1\" { \"path\" \"{dir}\\tools\\Steam\" } }",
     {"tools\\Steam"}, {"{dir}\\tools\\Steam"}},
    {"TrailingBackslashBeforeLineEndClosesAndNextLibraryIsKept",
     "\"libraryfolders\"\n{\n\t\"1\"\t\t\"{dir}\\Games\\\"\n\t\"2\"\t\t\"{dir}\\\\Other\"\n}\n", {"Games", "Other"},
     {"{dir}\\Games", "{dir}\\Other"}},
    {"TrailingBackslashBeforeBraceAndEndOfFile",
     "\"libraryfolders\" { \"1\" { \"path\" \"{dir}\\A\\\" } \"2\" \"{dir}\\B\\\"", {"A", "B"},
     {"{dir}\\A", "{dir}\\B"}},
    {"EscapedQuoteInsideAValueStillReads", "\"libraryfolders\" { \"1\" \"{dir}\\\\say \\\"hi\\\" there\" }", {},
     {"{dir}\\say \"hi\" there"}},
    {"RawTextWhereOnlyItNamesAFolder", "\"libraryfolders\" { \"1\" \"{dir}\\\"q\" }", {"\"q"}, {"{dir}\\\"q"}},
    {"ControlCharacterInAPathSkipsThatLibraryOnly",
     "\"libraryfolders\" { \"1\" \"{dir}\\bad\tname\" \"2\" \"{dir}\\\\good\" }", {"good"}, {"{dir}\\good"}},
};

INSTANTIATE_TEST_SUITE_P(Forms, HandWrittenLibraryTest, ::testing::ValuesIn(kHandWrittenCases),
                         [](const auto& info) { return std::string(info.param.label); });

using LibraryDebugTest = testing_support::ProgramTest;

TEST_F(LibraryDebugTest, SkippedLibraryIsToldOnlyWithDebug) {
  Use(logPane);
  // In this text "\t" is a real tab inside the path.
  const char* vdf = "\"libraryfolders\" { \"1\" \"D:\\\\bad\tname\" }";
  EXPECT_TRUE(LibraryFoldersOf(vdf).empty());
  EXPECT_TRUE(logPane.lines.empty());
  // With OptDebug set, the skip is logged once, and the path is shown with its control character
  // removed.
  core::G().OptDebug = true;
  EXPECT_TRUE(LibraryFoldersOf(vdf).empty());
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"Steam library skipped: its path D:\\badname holds a control character."});
}

// A UNC share written by hand ("\\\\nas\\games") reads as "\\nas\\games" with its escapes: the text as it
// stands is taken when only it names a folder, the escaped reading when both or neither do.
TEST(LibraryFileTest, RawPathOnlyWhereTheEscapedOneNamesNoFolder) {
  // Static, so the captureless lambda can read it. Each step reassigns it before calling
  // LibraryFoldersOf.
  static std::vector<std::string> existing;
  const FolderExists exists = [](const std::string& folder) {
    return std::find(existing.begin(), existing.end(), folder) != existing.end();
  };
  // The file holds \\nas\games. The escaped reading turns the leading pair into one backslash and
  // keeps "\g", which is no escape.
  const char* vdf = "\"libraryfolders\" { \"1\" \"\\\\nas\\games\" }";
  existing = {"\\\\nas\\games"};
  EXPECT_EQ(LibraryFoldersOf(vdf, exists), Folders{"\\\\nas\\games"});
  existing = {"\\\\nas\\games", "\\nas\\games"};
  EXPECT_EQ(LibraryFoldersOf(vdf, exists), Folders{"\\nas\\games"});
  existing = {};
  EXPECT_EQ(LibraryFoldersOf(vdf, exists), Folders{"\\nas\\games"});
}

TEST(KeyValuesTest, NestedBlocksKeepTheirOrderAndKeys) {
  // Top level holds the block "a" and the pair "f". Inside "a", the children b, c and e stay in
  // file order, and c is a block of its own.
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
  // 100000 levels is far past MaxKeyValuesDepth. The closing braces balance, so "after" must come
  // back at the top level.
  for (int i = 0; i < 100000; ++i) deep += "\"k\" { ";
  for (int i = 0; i < 100000; ++i) deep += "} ";
  const auto top = ParseKeyValues(deep + "\"after\" \"1\"");
  ASSERT_EQ(top.size(), 2u);
  int depth = 0;
  // Follows the first child at each level and counts the levels below top[0]. The deepest kept
  // block has no children, so the loop ends there.
  for (const KeyValue* level = &top[0]; !level->children.empty(); level = &level->children[0]) ++depth;
  EXPECT_EQ(depth, MaxKeyValuesDepth - 1);
  EXPECT_EQ(top[1].key, "after");
}

TEST(KeyValuesTest, FindKeyIgnoresCaseOfAscii) {
  // Only ASCII case is folded, and the whole key must match, so a shorter prefix finds nothing.
  const auto top = ParseKeyValues("\"LibraryFolders\" { }");
  EXPECT_NE(FindKey(top, "libraryfolders"), nullptr);
  EXPECT_EQ(FindKey(top, "libraryfolder"), nullptr);
}

TEST(WindowsFolderTest, SteamPathOfTheRegistry) {
  // Slashes become backslashes and a trailing separator is dropped, so a lone "/" becomes empty.
  EXPECT_EQ(WindowsFolder("c:/program files (x86)/steam"), "c:\\program files (x86)\\steam");
  EXPECT_EQ(WindowsFolder("C:\\Steam\\"), "C:\\Steam");
  EXPECT_EQ(WindowsFolder("/"), "");
}

TEST(LiblistTest, GameTitle) {
  // The title is the value of the first key spelled "game" in any case, so game_url does not
  // match. A bare word ends at a blank, a tab becomes a space, and an unterminated quote yields
  // the rest of the text. Text without the key yields "".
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
  // Streaming the text names the failing row.
  for (auto [liblist, title] : cases) EXPECT_EQ(LiblistGameName(liblist), title) << liblist;
}

}  // namespace
}  // namespace game
