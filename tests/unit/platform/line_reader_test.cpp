/*
 * Tests LineReader, which hands out a file's lines as string_views through Next until Next returns
 * false. LastLineUnended tells whether the last line had no end mark. "\r\n", "\n" and a lone "\r"
 * each end a line, and a final end mark adds no empty line. The cases place lines and line ends
 * across the reader's buffer boundary.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace platform::files {
namespace {

std::vector<std::string> ReadLines(const std::string& name) {
  LineReader reader(name);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

struct LineCase {
  const char* label;
  std::string content;
  std::vector<std::string> lines;
  bool lastUnended = false;
};

class LineReaderCases : public ::testing::TestWithParam<LineCase> {};

// A second reader runs to the end, because LastLineUnended is asked only after Next has returned
// false.
TEST_P(LineReaderCases, SplitsLikeTheGameFiles) {
  testing_support::TempDir dir;
  dir.Write("list.cfg", GetParam().content);
  EXPECT_EQ(ReadLines("list.cfg"), GetParam().lines);
  LineReader reader("list.cfg");
  std::string_view line;
  while (reader.Next(line)) {
  }
  EXPECT_EQ(reader.LastLineUnended(), GetParam().lastUnended);
}

// That is 65536 bytes.
const std::string kChunk(1 << 16, 'a');  // the reader's buffer size

// In "LineAcrossTheBuffer" the 3 bytes of "x\r\n" push the long line over the boundary. In
// "CrLastInBuffer" the 65535 'a's put '\r' on byte 65536 and '\n' first in the next buffer, and no
// empty line may appear between them. A lone '\r' there must still end the line. The 1048576-byte
// line spans 16 buffers and stays one line.
INSTANTIATE_TEST_SUITE_P(
    Files, LineReaderCases,
    ::testing::Values(LineCase{"Empty", "", {}}, LineCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
                      LineCase{"LfAndLoneCr", "a\nb\rc\r\n", {"a", "b", "c"}},
                      LineCase{"NoFinalLineEnd", "a\r\nlast", {"a", "last"}, true},
                      LineCase{"LoneCrAtTheEnd", "a\rb\r", {"a", "b"}},
                      LineCase{"EmptyLines", "\r\n\r\n\n", {"", "", ""}},
                      LineCase{"NulBytesStay", std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
                      LineCase{"LineAcrossTheBuffer", "x\r\n" + kChunk + "yz\r\nend", {"x", kChunk + "yz", "end"}, true},
                      LineCase{
                          "CrLastInBufferLfFirstInNext", kChunk.substr(1) + "\r\nnext", {kChunk.substr(1), "next"}, true},
                      LineCase{"LoneCrLastInBuffer", kChunk.substr(1) + "\rnext", {kChunk.substr(1), "next"}, true},
                      LineCase{"MegabyteLineWithoutEnd", std::string(1 << 20, 'm'), {std::string(1 << 20, 'm')}, true}),
    [](const auto& info) { return std::string(info.param.label); });

// A name that is a directory opens no more than a missing name, and Next on an unopened reader
// returns false at once.
TEST(LineReaderTest, MissingFileAndDirectoryDoNotOpen) {
  testing_support::TempDir dir;
  std::filesystem::create_directory(dir.path() / "folder.cfg");
  for (const char* name : {"missing.cfg", "folder.cfg"}) {
    LineReader reader(name);
    std::string_view line;
    EXPECT_FALSE(reader.IsOpen()) << name;
    EXPECT_FALSE(reader.Next(line)) << name;
  }
}

TEST(LastWriteTextTest, LocalTimeInTheNativeForm) {
  testing_support::TempDir dir;
  dir.Write("list.cfg", "x");
  ASSERT_TRUE(dir.SetLocalWriteTime("list.cfg", 2026, 12, 3, 7, 5, 9));
  // Each field is zero padded, so day 3 shows as "03" and minute 5 as "05".
  EXPECT_EQ(LastWriteText("list.cfg"), "03.12.2026 07:05:09");
  EXPECT_EQ(LastWriteText("missing.cfg"), std::nullopt);
}

}  // namespace
}  // namespace platform::files
