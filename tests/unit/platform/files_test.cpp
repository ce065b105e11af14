#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/temp_dir.h"

namespace platform::files {
namespace {

TEST(FilesTest, FindMatchesWildcardsIgnoringCase) {
  testing_support::TempDir dir;
  for (const char* name : {"condump000.txt", "CONDUMP017.TXT", "condump.tmp", "pldecal.red.wad", "other.txt"})
    dir.Write(name, "x");
  auto found = Find("condump*.txt");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"CONDUMP017.TXT", "condump000.txt"}));
  EXPECT_EQ(Find("pldecal.*.wad"), std::vector<std::string>{"pldecal.red.wad"});
  EXPECT_TRUE(Find("nothing*.cfg").empty());
}

TEST(FilesTest, BackslashSeparatesDirectories) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "cstrike");
  dir.Write("cstrike/config.cfg", "");
  EXPECT_TRUE(Exists(dir.str() + "\\cstrike\\config.cfg"));
  EXPECT_TRUE(SetCurrentDir(dir.str() + "\\cstrike\\"));
  EXPECT_TRUE(Exists("config.cfg"));
  EXPECT_FALSE(SetCurrentDir(dir.str() + "\\missing\\"));
}

TEST(FilesTest, ReadOnlyFileIsDeletedOnlyAfterClearingAttributes) {
  testing_support::TempDir dir;
  dir.Write("zv.cfg", "x");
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
  EXPECT_FALSE(Rename("a", "b"));
  EXPECT_TRUE(Rename("a", "c"));
  EXPECT_EQ(dir.Read("c"), "new");
}

}  // namespace
}  // namespace platform::files
