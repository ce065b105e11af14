/*
 * Checks GameLogFollower, which follows a game log file by name. StartAtEnd places the read
 * position at the file's current end, skipping anything already in it, a half-written line
 * included. Each Take returns only the whole lines added since the last call, without their line
 * endings. It marks the result startedAnew when the file was cut, deleted or recreated, and reads
 * such a file from its start again. A Take reads at most ReadPerLook bytes, and lines too long to
 * keep are skipped with their length reported in skipped.
 */
#include "console/game_log_follower.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace console {
namespace {

using Lines = std::vector<std::string>;

class GameLogFollowerTest : public ::testing::Test {
 protected:
  // Binary mode keeps "\r\n" as written, so the tests can show that the follower strips it.
  void Append(const std::string& text) { std::ofstream(Path(), std::ios::binary | std::ios::app) << text; }
  // Truncating and rewriting stands for a log that was cut while being followed.
  void Replace(const std::string& text) { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << text; }
  std::filesystem::path Path() const { return dir.path() / "qconsole.log"; }

  testing_support::TempDir dir;
  // The follower is given the bare file name, which is the same file Path() builds inside the temp
  // dir.
  GameLogFollower follower{"qconsole.log"};
};

TEST_F(GameLogFollowerTest, StartsAtTheEndAndReadsOnlyWholeNewLines) {
  Append("an earlier run's line\r\nBob connected\r\nhalf a li");
  follower.StartAtEnd();
  EXPECT_TRUE(follower.Take().lines.empty());
  // The rest of the line being written at the start is no line of its own.
  Append("ne\r\nAlice conn");
  EXPECT_TRUE(follower.Take().lines.empty());
  Append("ected\r\nCarl has joined the game\n");
  const auto taken = follower.Take();
  EXPECT_EQ(taken.lines, (Lines{"Alice connected", "Carl has joined the game"}));
  // startedAnew stays false because the file only grew.
  EXPECT_FALSE(taken.startedAnew);
  EXPECT_TRUE(follower.Take().lines.empty()) << "a line is read once";
}

TEST_F(GameLogFollowerTest, AFileThatAppearsLaterIsReadFromItsStart) {
  follower.StartAtEnd();
  EXPECT_TRUE(follower.Take().lines.empty());
  Append("execing zv.cfg\r\n");
  EXPECT_EQ(follower.Take().lines, Lines{"execing zv.cfg"});
}

TEST_F(GameLogFollowerTest, ACutFileIsReadFromItsStart) {
  Append("one\r\ntwo\r\nthree\r\n");
  follower.StartAtEnd();
  Replace("new\r\n");
  const auto taken = follower.Take();
  EXPECT_TRUE(taken.startedAnew);
  EXPECT_EQ(taken.lines, Lines{"new"});
}

TEST_F(GameLogFollowerTest, ADeletedFileIsFollowedWhenMadeAnew) {
  Append("old line\r\n");
  follower.StartAtEnd();
  std::filesystem::remove(Path());
  EXPECT_TRUE(follower.Take().startedAnew);
  EXPECT_TRUE(follower.Take().lines.empty());
  Append("Bob connected\r\n");
  EXPECT_EQ(follower.Take().lines, Lines{"Bob connected"});
}

TEST_F(GameLogFollowerTest, AFileMadeAnewBetweenTwoLooksIsReadFromItsStart) {
  Append("the earlier run's first line\r\n");
  follower.StartAtEnd();
  // Deleted and written again, longer than before, before the next look: the size alone cannot tell.
  std::filesystem::remove(Path());
  Replace("a new run of the game begins here\r\nBob connected\r\n");
  const auto taken = follower.Take();
  EXPECT_TRUE(taken.startedAnew);
  EXPECT_EQ(taken.lines, (Lines{"a new run of the game begins here", "Bob connected"}));
}

TEST_F(GameLogFollowerTest, ALineOfAMegabyteIsSkippedAndTheNextOneRead) {
  follower.StartAtEnd();
  // 1 MiB of 'x' goes in two appends: the first gives the follower a partial line to hold, and the
  // second completes it.
  const std::string huge(1024 * 1024, 'x');
  Append(huge.substr(0, 300000));
  EXPECT_TRUE(follower.Take().lines.empty());
  Append(huge.substr(300000) + " connected\r\nBob connected\r\n");
  const auto taken = follower.Take();
  EXPECT_EQ(taken.lines, Lines{"Bob connected"});
  // 1048576 'x' plus " connected" (10 bytes) plus the CR gives 1048587.
  EXPECT_EQ(taken.skipped, std::vector<std::uint64_t>{1024 * 1024 + 11}) << "its length with the CR";
}

TEST_F(GameLogFollowerTest, AFastGrowingFileIsReadInSlices) {
  follower.StartAtEnd();
  const std::string line(99, 'y');
  std::string text;
  // 60000 lines of 100 bytes make 6,000,000 bytes. The first Take stops at exactly ReadPerLook
  // bytes, and the second reaches the end, so all 60000 lines arrive across the two.
  for (int i = 0; i < 60000; ++i) text += line + "\n";  // 6 MB
  Append(text);
  const auto first = follower.Take();
  EXPECT_EQ(first.bytes, GameLogFollower::ReadPerLook);
  const auto second = follower.Take();
  EXPECT_EQ(first.lines.size() + second.lines.size(), 60000u);
  // Position is the byte offset read so far. It ends at 6,000,000, the whole file.
  EXPECT_EQ(follower.Position(), text.size());
}

}  // namespace
}  // namespace console
