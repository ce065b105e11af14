// The screen and the clipboard in native tests: a picture whose every pixel tells its own position, and
// the capture and drawing calls recorded. The capture and drawing calls may come from an upload thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace testing_support {

class FakeScreen : public platform::Screen {
 public:
  platform::Size screenSize{1024, 768};
  std::map<platform::WindowHandle, platform::Size> windowSizes;
  // What the screen shows, from the desktop's top left corner on; a position picture of screenSize when empty.
  platform::Pixels picture;
  bool screenDCWorks = true;
  bool screenDC = false;
  bool desktopIsPrimaryScreen = true;
  std::optional<platform::DesktopArea> desktopArea;  // the primary screen alone when not set
  std::string displayDeviceName = "\\\\.\\DISPLAY1";
  // The clipboard's bitmap and sequence number.
  std::optional<platform::Pixels> clipboard;
  std::uint32_t clipboardSequence = 7;

  struct DrawnText {
    int x, y;
    std::string text;
    std::optional<platform::Colour> background;
  };
  std::vector<DrawnText> drawnTexts;
  std::vector<std::string> blocks;  // the capture calls: "block x,y wxh" or "scaled wxh"
  std::mutex pictureMutex;

  // A test that puts a new picture on the clipboard, as the system does, counts the sequence on.
  void PutOnClipboard(platform::Pixels bitmap) {
    clipboard = std::move(bitmap);
    ++clipboardSequence;
  }
  // A screen picture whose pixel (x, y) tells its own position: R = x % 256, G = y % 256, B = x / 256 + 16 y / 256.
  static platform::Pixels PositionPicture(platform::Size size);

  platform::Size ScreenSize() override { return screenSize; }
  std::optional<platform::Size> WindowSize(platform::WindowHandle window) override;
  bool DesktopIsPrimaryScreen() override { return desktopIsPrimaryScreen; }
  platform::DesktopArea VirtualScreen() override {
    return desktopArea ? *desktopArea : platform::DesktopArea{0, 0, screenSize};
  }
  std::string DisplayDeviceName() override { return displayDeviceName; }
  bool AcquireScreenDC() override { return screenDC = screenDCWorks; }
  void ReleaseScreenDC() override { screenDC = false; }
  std::optional<platform::Pixels> CaptureScreenBlock(int x, int y, int width, int height) override;
  std::optional<platform::Pixels> CaptureScreenScaled(int width, int height) override;
  std::uint32_t ClipboardSequence() override { return clipboardSequence; }
  std::optional<platform::Pixels> TakeClipboardBitmap(std::uint32_t since) override {
    if (clipboardSequence == since || !clipboard) return std::nullopt;
    auto taken = clipboard;
    clipboard.reset();
    ++clipboardSequence;
    return taken;
  }
  // Paints the text's box (7 pixels per character, 15 rows) white, so tests can find where it went.
  void DrawText(platform::Pixels& target, int x, int y, const std::string& text,
                std::optional<platform::Colour> background) override;
};

}  // namespace testing_support
