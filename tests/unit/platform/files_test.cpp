/*
 * Tests the file helpers against real files in a temporary folder: case-blind wildcard search,
 * backslash paths, deletion of read-only files, copying over and renaming, and TakeOver. TakeOver
 * moves a file that another program writes to a new name only once no writer holds it open. It
 * reports Held while the writer's stream is open and Taken after the move. It reports Failed when
 * the source is gone or the target already exists.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "support/temp_dir.h"

namespace platform::files {
namespace {

// Find returns bare names in no promised order, hence the sort. "CONDUMP017.TXT" sorts first
// because 'C' (67) is below 'c' (99).
TEST(FilesTest, FindMatchesWildcardsIgnoringCase) {
  testing_support::TempDir dir;
  for (const char* name : {"condump000.txt", "CONDUMP017.TXT", "condump.tmp", "pldecal.red.wad", "other.txt"})
    dir.Write(name, "x");
  auto found = Find("condump*.txt");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"CONDUMP017.TXT", "condump000.txt"}));
  // The dot inside the pattern is literal and the star spans "red".
  EXPECT_EQ(Find("pldecal.*.wad"), std::vector<std::string>{"pldecal.red.wad"});
  EXPECT_TRUE(Find("nothing*.cfg").empty());
}

TEST(FilesTest, BackslashSeparatesDirectories) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "cstrike");
  dir.Write("cstrike/config.cfg", "");
  EXPECT_TRUE(Exists(dir.str() + "\\cstrike\\config.cfg"));
  // A trailing backslash is accepted, and relative names then resolve inside cstrike.
  EXPECT_TRUE(SetCurrentDir(dir.str() + "\\cstrike\\"));
  EXPECT_TRUE(Exists("config.cfg"));
  // A missing folder makes SetCurrentDir return false.
  EXPECT_FALSE(SetCurrentDir(dir.str() + "\\missing\\"));
}

TEST(FilesTest, ReadOnlyFileIsDeletedOnlyAfterClearingAttributes) {
  testing_support::TempDir dir;
  dir.Write("zv.cfg", "x");
  // With only the owner read permission the file stands in as read-only, and Delete must refuse it
  // until ClearAttributes lifts that.
  std::filesystem::permissions(dir.path() / "zv.cfg", std::filesystem::perms::owner_read);
  EXPECT_FALSE(Delete("zv.cfg"));
  ClearAttributes("zv.cfg");
  EXPECT_TRUE(Delete("zv.cfg"));
  EXPECT_FALSE(Exists("zv.cfg"));
}

TEST(FilesTest, CopyOverwritesRenameDoesNot) {
  testing_support::TempDir dir;
  dir.Write("a", "new");
  dir.Write("b", "old");
  EXPECT_TRUE(CopyOver("a", "b"));
  EXPECT_EQ(dir.Read("b"), "new");
  // Rename refuses an existing target and leaves both files as they are; a free name such as "c"
  // succeeds.
  EXPECT_FALSE(Rename("a", "b"));
  EXPECT_TRUE(Rename("a", "c"));
  EXPECT_EQ(dir.Read("c"), "new");
}

// The take-over of a file another program writes: not while it is open for writing (it may be growing),
// at once when it is closed or only read.
TEST(FilesTest, TakeOverWaitsForTheWriterToClose) {
  testing_support::TempDir dir;
  std::FILE* writer = std::fopen("condump000.txt", "wb");
  ASSERT_NE(writer, nullptr);
  std::fputs("zvin\r\n", writer);
  std::fflush(writer);
  // Flushed text alone does not release the file; the open stream does.
  EXPECT_EQ(TakeOver("condump000.txt", "condump.tmp"), TakeResult::Held) << "locked: the writer holds it";
  std::fputs("hostname:  Srv\r\n", writer);
  std::fflush(writer);
  EXPECT_EQ(TakeOver("condump000.txt", "condump.tmp"), TakeResult::Held) << "still growing";
  EXPECT_TRUE(dir.Has("condump000.txt"));
  EXPECT_FALSE(dir.Has("condump.tmp"));
  std::fclose(writer);
  // Closing the writer is what lets the move happen, and both lines arrive in the moved file.
  EXPECT_EQ(TakeOver("condump000.txt", "condump.tmp"), TakeResult::Taken);
  EXPECT_FALSE(dir.Has("condump000.txt"));
  EXPECT_EQ(dir.Read("condump.tmp"), "zvin\r\nhostname:  Srv\r\n") << "whole, never half written";
}

TEST(FilesTest, TakeOverOfAFileOnlyReadOrMissing) {
  testing_support::TempDir dir;
  dir.Write("condump000.txt", "zvtime\r\n");
  {
    std::FILE* reader = std::fopen("condump000.txt", "rb");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(TakeOver("condump000.txt", "condump.tmp"), TakeResult::Taken) << "a reader does not hold it";
    std::fclose(reader);
  }
  EXPECT_EQ(TakeOver("condump000.txt", "condump.tmp"), TakeResult::Failed) << "gone";
  dir.Write("condump000.txt", "zvtime\r\n");
  EXPECT_EQ(TakeOver("condump000.txt", "condump.tmp"), TakeResult::Failed) << "the target exists, as MoveFile";
  // The earlier taken file keeps its content; the refused move does not replace it.
  EXPECT_EQ(dir.Read("condump.tmp"), "zvtime\r\n");
}

}  // namespace
}  // namespace platform::files
