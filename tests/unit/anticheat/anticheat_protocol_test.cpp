// The scrambler, the picture checksum and the band plan of the upload session.
#include <gtest/gtest.h>

#include "anticheat/checksum.h"
#include "anticheat/compose.h"
#include "anticheat/scrambler.h"
#include "anticheat/upload_session.h"
#include "core/version.h"

namespace anticheat {
namespace {

// Hex8 yields eight upper-case digits (0xAF gives 000000AF), so substr(6) keeps the two digits of
// a single byte.
std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) out += Hex8(c).substr(6);
  return out;
}

TEST(ScramblerTest, FixedVectors) {
  EXPECT_EQ(Hex(ScrambleText("ZvAcShield1.3.040R7x", 0x1234ABCD)), "F1BFBCF49D61D079C7A257731C563109E3767C1B");
  // Key 0: the first byte goes through unchanged, the next sees bits 8 to 15 of the addend.
  EXPECT_EQ(Hex(ScrambleText(std::string(3, '\0'), 0)), "0058C9");
  EXPECT_EQ(HandshakeText(), "ZvAcShield" + std::string(core::ProgramVersion) + "R7x");
}

TEST(ScramblerTest, RoundTripsAndAgreesWithTheStreamForm) {
  // The inputs cover empty, long all-0xFF, a path with backslashes and an embedded NUL. The keys
  // cover zero, one, a mixed value and all ones. This shows that length is kept, scrambling is
  // undone exactly, and the byte-vector form matches the string form.
  const std::string texts[] = {"", "PIC", std::string(3000, '\xff'), "\\\\.\\DISPLAY1", std::string("a\0b", 3)};
  for (std::uint32_t key : {0u, 1u, 0x1234ABCDu, 0xFFFFFFFFu}) {
    for (const std::string& text : texts) {
      const std::string scrambled = ScrambleText(text, key);
      EXPECT_EQ(scrambled.size(), text.size());
      EXPECT_EQ(UnscrambleText(scrambled, key), text);
      const std::vector<std::uint8_t> stream(text.begin(), text.end());
      const auto scrambledStream = ScrambleStream(stream, key);
      EXPECT_EQ(std::string(scrambledStream.begin(), scrambledStream.end()), scrambled);
    }
  }
  // Only the low 16 bits of the key matter.
  EXPECT_EQ(ScrambleText("anything at all", 0xABCD1234), ScrambleText("anything at all", 0x00001234));
  // Keys that differ only in bit 0 give different output, so the low 16 bits all count.
  EXPECT_NE(ScrambleText("anything at all", 0x1234), ScrambleText("anything at all", 0x1235));
}

TEST(ChecksumTest, CheckValueWithoutZeroing) {
  const std::string nine = "123456789";
  // The standard "123456789" check input pins the CRC variant.
  EXPECT_EQ(Crc32Af(reinterpret_cast<const std::uint8_t*>(nine.data()), nine.size()), 0x5A02CEC7u);
  EXPECT_EQ(StreamChecksum({nine.begin(), nine.end()}), 0x5A02CEC7u) << "a short stream has nothing to zero";
  EXPECT_EQ(Hex8(0x5A02CEC7u), "5A02CEC7");
  EXPECT_EQ(Hex8(0xAFu), "000000AF");
}

TEST(ChecksumTest, ZeroedOffsetsDoNotCountAndTheOthersDo) {
  std::vector<std::uint8_t> stream(2000);
  // Each byte is i*7+3 truncated to 8 bits; for example, offset 504 holds 3531 mod 256 = 203. This
  // gives varied bytes, so flipping any one of them changes a plain CRC.
  for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(i * 7 + 3);
  const std::uint32_t base = StreamChecksum(stream);
  // These are the first and last offsets of the three ignored ranges: 504–507, 544–547 and
  // 984–995.
  for (std::size_t offset : {504u, 507u, 544u, 547u, 984u, 995u}) {
    auto changed = stream;
    changed[offset] ^= 0x5A;
    EXPECT_EQ(StreamChecksum(changed), base) << offset;
  }
  // These are the neighbours just outside each range, plus both ends of the stream, proving the
  // range edges are exact.
  for (std::size_t offset : {0u, 503u, 508u, 543u, 548u, 983u, 996u, 1999u}) {
    auto changed = stream;
    changed[offset] ^= 0x5A;
    EXPECT_NE(StreamChecksum(changed), base) << offset;
  }
  // Equal to the plain CRC of a copy with those bytes zeroed; the stream itself stays as it was.
  auto zeroed = stream;
  for (std::size_t i : {504, 505, 506, 507, 544, 545, 546, 547}) zeroed[i] = 0;
  for (std::size_t i = 984; i <= 995; ++i) zeroed[i] = 0;
  EXPECT_EQ(base, Crc32Af(zeroed.data(), zeroed.size()));
  // StreamChecksum must zero a copy and leave the caller's vector untouched.
  EXPECT_EQ(stream[504], static_cast<std::uint8_t>(504 * 7 + 3));
}

// bands is height / 25 and restRows is height % 25. For example, 480 gives 19 bands covering 475
// rows, with 5 rows left; 24 gives no band at all.
TEST(BandPlanTest, BandsOfTwentyFiveRows) {
  struct Case {
    int height, bands, rest;
  } cases[] = {{480, 19, 5}, {400, 16, 0}, {24, 0, 24}, {0, 0, 0}, {25, 1, 0}};
  for (const Case& c : cases) {
    const BandPlan plan = PlanBands(c.height);
    EXPECT_EQ(plan.bands, c.bands) << c.height;
    EXPECT_EQ(plan.restRows, c.rest) << c.height;
  }
}

TEST(BandPlanTest, FirstTextLineNamesVersionAndScreen) {
  // The status, the version and the screen size are joined by three spaces each.
  EXPECT_EQ(FirstTextLine("Status", {800, 600}), "Status   " + std::string(core::ProgramVersion) + "   800x600");
}

}  // namespace
}  // namespace anticheat
