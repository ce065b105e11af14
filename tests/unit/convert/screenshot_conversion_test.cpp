// BMP screenshots to JPEG: target names, the BMP reader's limits, and the conversion run with its log.
#include "convert/screenshot_conversion.h"

#include <gtest/gtest.h>

#include <set>

#include "app/main_form.h"
#include "convert/bmp_reader.h"
#include "convert/jpeg_encoder.h"
#include "core/menu_ids.h"
#include "platform/files.h"
#include "support/anticheat_server.h"
#include "support/program_fixture.h"

namespace convert {
namespace {

namespace files = platform::files;

// A bottom-up BMP of the given depth (24 or 32 bits, or 8 bits with a grey palette).
std::string Bmp(int w, int h, int bits = 24) {
  // Rows are padded to a multiple of four bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4 = 16
  // bytes per row.
  const int stride = ((w * bits + 31) / 32) * 4;
  const int paletteSize = bits == 8 ? 256 * 4 : 0;
  // 54 bytes are the 14-byte file header plus the 40-byte info header; 8-bit pictures add 256
  // palette entries of four bytes each.
  const int offset = 54 + paletteSize;
  std::string b(static_cast<std::size_t>(offset + stride * h), '\0');
  auto put32 = [&](int at, std::uint32_t v) {
    // Little-endian: the lowest byte goes first.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, offset);
  // Info header size 40, then width at 18 and height at 22; a positive height means the rows are
  // stored bottom-up.
  put32(14, 40);
  put32(18, w);
  put32(22, h);
  // One colour plane at offset 26, and the bit count at offset 28.
  b[26] = 1;
  b[28] = static_cast<char>(bits);
  // Grey palette: entry i has its blue, green and red bytes all equal to i.
  for (int i = 0; i < paletteSize / 4; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<char>(i);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Picture row y is stored as data row h - 1 - y, so the top row comes last in the file.
      const int at = offset + (h - 1 - y) * stride + x * bits / 8;
      if (bits == 8) {
        // The palette index is x * 10, so pixel x reads as grey 10x; x = 4 gives 40.
        b[at] = static_cast<char>(x * 10);
      } else {
        // Pixel bytes go blue, green, red; in the 32-bit case the fourth byte stays zero.
        b[at] = static_cast<char>(200);    // blue
        b[at + 1] = static_cast<char>(y);  // green
        b[at + 2] = static_cast<char>(x);  // red
      }
    }
  return b;
}

TEST(TargetNameTest, NextFreeNumberAfterTheStem) {
  std::set<std::string> taken = {"de_dust1.jpg"};
  auto isTaken = [&](const std::string& n) { return taken.count(n) > 0; };
  // de_dust0000.bmp loses its last 8 characters, leaving the stem de_dust; number 1 is taken, so
  // the result uses 2.
  const std::string first = TargetName("de_dust0000.bmp", isTaken);
  EXPECT_EQ(first, "de_dust2.jpg");
  taken.insert(first);
  // Once the first result is taken, the next free number is 3, whatever digits the source name
  // had.
  EXPECT_EQ(TargetName("de_dust0001.bmp", isTaken), "de_dust3.jpg");
  // A name of 8 characters or fewer leaves an empty stem, which gives 1.jpg.
  EXPECT_EQ(TargetName("a.bmp", isTaken), "1.jpg");
  EXPECT_EQ(TargetName("12345678", isTaken), "1.jpg");
  EXPECT_EQ(TargetName("x12345678", isTaken), "x1.jpg");
}

TEST(BmpReaderTest, ReadsTheUsualDepthsTopToBottom) {
  for (int bits : {24, 32, 8}) {
    const auto picture = ReadBmp(Bmp(5, 3, bits));
    ASSERT_TRUE(picture) << bits;
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 3);
    if (bits == 8) {
      // At(4, 2) is the last pixel of the bottom row: grey 4 * 10 = 40.
      EXPECT_EQ(picture->At(4, 2), (platform::Colour{40, 40, 40}));
    } else {
      // Colour is red, green, blue: red = x = 4 and green = y = 2 show that rows come out top to
      // bottom.
      EXPECT_EQ(picture->At(4, 2), (platform::Colour{4, 2, 200})) << bits;
    }
  }
}

TEST(BmpReaderTest, RefusesWhatIsNotAPicture) {
  std::string lyingSize = Bmp(4, 4);
  lyingSize[18] = static_cast<char>(0xFF);  // width far beyond the data
  lyingSize[19] = static_cast<char>(0x7F);
  std::string lyingOffset = Bmp(4, 4);
  // Byte 13 is the high byte of the pixel-data offset, which pushes the offset far past the end of
  // the file.
  lyingOffset[13] = static_cast<char>(0x7F);
  std::string huge = Bmp(4, 4);
  // Width and height each become 0x7F7F7F, far more than the data holds.
  for (int i : {18, 19, 20, 22, 23, 24}) huge[i] = static_cast<char>(0x7F);
  const std::string cases[] = {"",          "BM", "just some text\r\n",   Bmp(0, 0), Bmp(4, 0), lyingSize,
                               lyingOffset, huge, Bmp(4, 4).substr(0, 60)};
  for (const std::string& bytes : cases) EXPECT_FALSE(ReadBmp(bytes)) << bytes.size();
}

// libjpeg refuses a picture wider than 65500 pixels after its output buffer exists; the failure must free
// it (the sanitizer build reports a leak otherwise) and the picture is reported as not convertible.
TEST(JpegEncoderTest, LibraryFailureIsReportedAndLeaksNothing) {
  // A 70000-pixel-wide picture reads fine as a BMP but exceeds the encoder's width limit.
  const auto wide = ReadBmp(Bmp(70000, 1));
  ASSERT_TRUE(wide);
  EXPECT_FALSE(EncodeJpeg(*wide, ConvertQuality));
  // A 16x8 white picture encoded after the failure must still succeed and decode at width 16.
  const auto fine = EncodeJpeg(platform::Pixels(16, 8, platform::White), ConvertQuality);
  ASSERT_TRUE(fine);
  EXPECT_EQ(testing_support::DecodeJpeg(*fine).width, 16);
}

class ConversionTest : public testing_support::ProgramTest {
 protected:
  ConversionTest() {
    Use(calendar, store, mainWindow, logPane, menus, tray, boxes);
    std::filesystem::create_directory(dir.path() / "cstrike");
    files::SetCurrentDir((dir.path() / "cstrike").string());
  }
  // Restores the current directory to the temporary folder for the tests that follow.
  ~ConversionTest() override { files::SetCurrentDir(dir.str()); }
  static void Put(const std::string& name, const std::string& content) {
    // A failed ASSERT inside this void helper ends only the helper, not the test.
    ASSERT_TRUE(files::WriteAll("..\\" + name, content));
  }
  app::MainForm form;
};

TEST_F(ConversionTest, ConvertsDeletesAndSkipsTheLogo) {
  Put("de_dust0000.bmp", Bmp(64, 48));
  // Number 1 is occupied, so the screenshot must become de_dust2.jpg and this file must keep its
  // content.
  Put("de_dust1.jpg", "taken");
  // LOGO.BMP is skipped entirely: it is neither converted nor mentioned in the log.
  Put("LOGO.BMP", Bmp(8, 8));
  Put("logo2.bmp", Bmp(8, 8));
  // Text with a .bmp name fails the reader.
  Put("notes.bmp", "this is text, not a picture\r\n");
  ConvertScreenshots("..\\");

  EXPECT_FALSE(files::Exists("..\\de_dust0000.bmp"));
  const auto jpeg = files::ReadAll("..\\de_dust2.jpg");
  ASSERT_TRUE(jpeg);
  const auto decoded = testing_support::DecodeJpeg({jpeg->begin(), jpeg->end()});
  EXPECT_EQ(decoded.width, 64);
  EXPECT_EQ(decoded.height, 48);
  EXPECT_TRUE(files::Exists("..\\LOGO.BMP"));
  EXPECT_TRUE(files::Exists("..\\l1.jpg")) << "logo2.bmp loses its last 8 characters";
  EXPECT_FALSE(files::Exists("..\\logo2.bmp"));
  EXPECT_EQ(files::ReadAll("..\\notes.bmp"), "this is text, not a picture\r\n");
  EXPECT_EQ(files::ReadAll("..\\de_dust1.jpg"), "taken");

  ASSERT_GE(logPane.lines.size(), 3u);
  // The log opens with an empty line, then a heading timestamped by the fake calendar.
  EXPECT_EQ(logPane.lines[0], "");
  EXPECT_EQ(logPane.lines[1], "[13.12.2026 20:15:00] Screenshot conversion");
  EXPECT_EQ(logPane.lines.back(), "Done.");
  // The remaining lines are checked as a set, because the order in which files are visited is not
  // pinned.
  const std::set<std::string> lines(logPane.lines.begin(), logPane.lines.end());
  EXPECT_TRUE(lines.count("Converting de_dust0000.bmp to de_dust2.jpg ..."));
  // A file that fails still gets a target name and a Converting line, but no JPEG is left and the
  // source stays.
  EXPECT_TRUE(lines.count("Converting notes.bmp to n1.jpg ..."));
  EXPECT_FALSE(files::Exists("..\\n1.jpg")) << "nothing is left of a failed conversion";
  EXPECT_TRUE(lines.count("ERROR: notes.bmp is not a valid BMP file !"));
  for (const auto& line : logPane.lines) EXPECT_EQ(line.find("LOGO"), std::string::npos) << line;
  // No message box is shown during a direct run.
  EXPECT_TRUE(boxes.messages.empty());
}

TEST_F(ConversionTest, EmptyOrMissingDirectoryLogsStartAndDone) {
  // A missing folder still logs the empty line, the heading and Done.
  ConvertScreenshots("..\\nowhere\\");
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "[13.12.2026 20:15:00] Screenshot conversion", "Done."}));
}

TEST_F(ConversionTest, MenuAsksFirstAndDisablesItsItemMeanwhile) {
  Put("shot0001.bmp", Bmp(4, 4));
  // Answering No leaves the files, the log and the menu item unchanged.
  boxes.answers = {platform::MsgResult::No};
  form.mnuConvertClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text,
            "Zandrovel will now convert all your ingame screenshots into JPG format. Continue ?");
  EXPECT_EQ(boxes.messages[0].caption, "Convert Screenshots");
  EXPECT_EQ(boxes.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(boxes.messages[0].icon, platform::MsgIcon::None);
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_TRUE(files::Exists("..\\shot0001.bmp"));
  // After the refusal the menu item is enabled.
  EXPECT_TRUE(menus.states[core::mnuConvert].enabled);

  boxes.answers = {platform::MsgResult::Yes};
  // The tray's convert command takes the same path: after Yes, shot0001.bmp becomes shot1.jpg.
  form.OnMenuCommand(core::mnuTrayConvert);
  EXPECT_TRUE(files::Exists("..\\shot1.jpg"));
  EXPECT_FALSE(files::Exists("..\\shot0001.bmp"));
}

}  // namespace
}  // namespace convert

namespace convert {
namespace {

TEST_F(ConversionTest, ExitConvertsOnlyWithAutoConvert) {
  Put("de_dust0000.bmp", Bmp(16, 16));
  // Closing without AutoConvert leaves screenshots in place; once core::S().AutoConvert is set,
  // closing runs the conversion.
  form.FormClose();
  EXPECT_TRUE(files::Exists("..\\de_dust0000.bmp"));
  core::S().AutoConvert = true;
  form.FormClose();
  EXPECT_FALSE(files::Exists("..\\de_dust0000.bmp"));
  EXPECT_TRUE(files::Exists("..\\de_dust1.jpg"));
  EXPECT_EQ(logPane.lines.back(), "Done.");
}

}  // namespace
}  // namespace convert
