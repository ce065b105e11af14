// The game-screen capture paths, the capture and connect timers, the composition of the upload picture,
// and the announcement that starts it all.
#include "anticheat/capture.h"

#include <gtest/gtest.h>

#include "anticheat/anticheat_state.h"
#include "anticheat/compose.h"
#include "anticheat/upload_session.h"
#include "console/dispatcher.h"
#include "core/version.h"
#include "support/program_fixture.h"

namespace anticheat {
namespace {

using platform::Pixels;
using platform::TimerId;

// This handle is the game window: the fixture registers it under the title "Half-Life" and puts it
// in front.
constexpr platform::WindowHandle kGame = 77;

class CaptureTest : public testing_support::ProgramTest {
 protected:
  // Installs the fakes capture touches and clears any shot or session left in the global state. It
  // takes the screen context, switches the feature on and sizes the game window to the whole
  // screen, so every test starts from a capturable full-screen game.
  CaptureTest() {
    Use(calendar, pump, desktop, keyboard, store, screen);
    StopUploadSession();
    AC().ShotBitmap = Pixels{};
    AC().ShotReady = false;
    AC().ScreenDC = screen.AcquireScreenDC();
    core::S().ZVAC = true;
    desktop.topWindows["Half-Life"] = kGame;
    desktop.foreground = kGame;
    screen.windowSizes[kGame] = screen.screenSize;
  }
  // Stopping the session here keeps an upload thread from outliving the fakes it uses.
  ~CaptureTest() override { StopUploadSession(); }

  // Builds the expected pixels by copying the same rectangle straight from the fake screen's
  // picture.
  Pixels ScreenBlock(int x, int y, int w, int h) {
    Pixels block(w, h);
    block.CopyFrom(screen.picture, x, y, w, h, 0, 0);
    return block;
  }
};

TEST_F(CaptureTest, MiddleBlockOfALargeScreen) {
  // An argument below 75 takes the direct block path. On the default 1024x768 screen the middle
  // block starts at ((1024-640)/2, (768-480)/2) = (192, 144).
  CaptureShot(0);
  EXPECT_TRUE(AC().ShotReady);
  EXPECT_EQ(screen.blocks, std::vector<std::string>{"block 192,144 640x480"});
  ASSERT_EQ(screen.drawnTexts.size(), 1u);
  EXPECT_EQ(screen.drawnTexts[0].text, "Code 002");
  EXPECT_EQ(std::make_pair(screen.drawnTexts[0].x, screen.drawnTexts[0].y), std::make_pair(5, 5));
  EXPECT_EQ(screen.drawnTexts[0].background, platform::Blue);
  EXPECT_EQ(AC().ShotBitmap.rgb, ScreenBlock(192, 144, 640, 480).rgb) << "the copy covers the mark";
}

TEST_F(CaptureTest, ScaledPathDropsLines) {
  // Values from 75 to 94 take the scaled path, which maps each target pixel to the nearest source
  // pixel. Pixel (639, 479) reads source (1022, 766).
  CaptureShot(80);
  EXPECT_TRUE(AC().ShotReady);
  EXPECT_EQ(screen.blocks, std::vector<std::string>{"scaled 640x480"});
  EXPECT_EQ(screen.drawnTexts.at(0).text, "Code 003");
  EXPECT_EQ(AC().ShotBitmap.width, 640);
  EXPECT_EQ(AC().ShotBitmap.At(639, 479), screen.picture.At(639 * 1024 / 640, 479 * 768 / 480));
}

TEST_F(CaptureTest, SmallScreenGivesTheSameSizeBothWays) {
  screen.screenSize = {640, 480};
  // On a 640x480 screen the middle block is the whole screen, so 0 and 74 (block) and 75 and 94
  // (scaled) all give 640x480. The log still shows which path each value took.
  for (int r : {0, 74, 75, 94}) {
    CaptureShot(r);
    EXPECT_EQ(AC().ShotBitmap.width, 640) << r;
    EXPECT_EQ(AC().ShotBitmap.height, 480) << r;
  }
  EXPECT_EQ(screen.blocks,
            (std::vector<std::string>{"block 0,0 640x480", "block 0,0 640x480", "scaled 640x480", "scaled 640x480"}));
}

TEST_F(CaptureTest, FailedCopyStillGivesTheMarkedPicture) {
  // Argument 10 uses the block path. The expected white at the mark and blue elsewhere show that
  // the mark is drawn even though nothing was copied.
  screen.ReleaseScreenDC();  // the copy call fails; its result is not examined
  CaptureShot(10);
  EXPECT_TRUE(AC().ShotReady);
  EXPECT_EQ(AC().ShotBitmap.At(5, 5), platform::White);
  EXPECT_EQ(AC().ShotBitmap.At(600, 400), platform::Blue);
}

TEST_F(CaptureTest, ClipboardPathWithoutABitmapLeavesNothingReady) {
  // With a desktop larger than the primary screen, 97 presses Print Screen (key 0x2C). With
  // nothing arriving on the clipboard, a shot that was ready before is cleared.
  screen.desktopIsPrimaryScreen = false;
  AC().ShotReady = true;
  CaptureShot(97);
  EXPECT_EQ(keyboard.keyPresses, (std::vector<std::pair<std::uint8_t, std::uint8_t>>{{0x2C, 1}}));
  EXPECT_GT(pump.processMessagesCount, 0) << "messages run during the 100 ms wait";
  EXPECT_FALSE(AC().ShotReady);
  EXPECT_TRUE(AC().ShotBitmap.Empty());
}

TEST_F(CaptureTest, ClipboardPathTakesTheMiddleOfTheGrab) {
  screen.desktopIsPrimaryScreen = false;
  // The grab is 800x600, so its middle 640x480 starts at ((800-640)/2, (600-480)/2) = (80, 60).
  const Pixels grab = testing_support::FakeScreen::PositionPicture({800, 600});
  // Print Screen puts the picture on the clipboard while the program waits.
  keyboard.onKeyPress = [&](std::uint8_t key) {
    if (key == 0x2C) screen.PutOnClipboard(grab);
  };
  CaptureShot(99);
  EXPECT_TRUE(AC().ShotReady);
  EXPECT_FALSE(screen.clipboard) << "the clipboard is emptied";
  EXPECT_EQ(screen.drawnTexts.at(0).text, "Code 004");
  Pixels middle(640, 480);
  middle.CopyFrom(grab, 80, 60, 640, 480, 0, 0);
  EXPECT_EQ(AC().ShotBitmap.rgb, middle.rgb);
}

// The player's 300x200 picture is already on the clipboard and the key adds nothing new. The old
// picture must not be taken as the shot, and it must not be emptied.
TEST_F(CaptureTest, ClipboardPathLeavesABitmapThatWasThereBefore) {
  screen.desktopIsPrimaryScreen = false;
  screen.PutOnClipboard(Pixels(300, 200, platform::Black));  // the player's own picture
  keyboard.onKeyPress = nullptr;                             // Print Screen brings nothing (a snip overlay)
  AC().ShotReady = true;
  CaptureShot(99);
  EXPECT_FALSE(AC().ShotReady);
  EXPECT_TRUE(AC().ShotBitmap.Empty());
  ASSERT_TRUE(screen.clipboard) << "the player's clipboard stays as it was";
  EXPECT_EQ(screen.clipboard->width, 300);
}

// With a single screen, the Print Screen range (95 and up) reads the middle block from the screen
// directly, with the same mark text as the clipboard path.
TEST_F(CaptureTest, OneScreenTakesThePrintScreenBlockFromTheScreen) {
  screen.PutOnClipboard(Pixels(300, 200, platform::Black));
  CaptureShot(95);
  EXPECT_TRUE(AC().ShotReady);
  EXPECT_TRUE(keyboard.keyPresses.empty()) << "no Print Screen key";
  ASSERT_TRUE(screen.clipboard) << "the clipboard is not touched";
  EXPECT_EQ(screen.drawnTexts.at(0).text, "Code 004");
  EXPECT_EQ(screen.blocks, std::vector<std::string>{"block 192,144 640x480"});
  EXPECT_EQ(AC().ShotBitmap.rgb, ScreenBlock(192, 144, 640, 480).rgb);
}

// The keyboard setting read from the current user's registry says whether Print Screen opens the
// screen-snip overlay: only a DWORD of 1 does.
TEST_F(CaptureTest, SnippingSettingIsReadFromTheUsersKeyboardKey) {
  struct Case {
    const char* label;
    std::optional<platform::RegValue> value;
    bool snipping;
  };
  const Case cases[] = {
      {"no value", std::nullopt, false},
      {"off", testing_support::FakeUserStore::Dword(0), false},
      {"on", testing_support::FakeUserStore::Dword(1), true},
      {"text, not a DWORD", testing_support::FakeUserStore::Text("1"), false},
  };
  for (const Case& c : cases) {
    // The registry is cleared for each case so a value from the previous case cannot leak in.
    store.registry.clear();
    if (c.value) store.Key("Control Panel\\Keyboard")["PrintScreenKeyForSnippingEnabled"] = *c.value;
    EXPECT_EQ(PrintScreenOpensSnipping(store), c.snipping) << c.label;
  }
  // The same value placed only in the machine-wide hive must be ignored.
  store.registry.clear();
  store.machineRegistry["Control Panel\\Keyboard"]["PrintScreenKeyForSnippingEnabled"] =
      testing_support::FakeUserStore::Dword(1);
  EXPECT_FALSE(PrintScreenOpensSnipping(store)) << "the machine's key is not the user's setting";
}

// Several screens with the snipping setting on: no key is pressed and the clipboard is not touched; the
// middle block of the whole desktop comes from the screen, marked as the clipboard's picture would be. The
// desktop may start left of or above the primary screen (a screen placed there): the middle is the
// desktop's, in the screen's coordinates.
TEST_F(CaptureTest, SnippingSettingTakesTheDesktopsMiddleFromTheScreen) {
  struct Case {
    int left, top;
    const char* block;
  };
  // For the 2048x768 desktop the middle is at ((2048-640)/2, (768-480)/2) = (704, 144) in desktop
  // terms. Adding the desktop's origin gives screen coordinates: for example, left -1024 and top
  // -300 give (-320, -156).
  const Case cases[] = {
      {0, 0, "block 704,144 640x480"},
      {-1024, 0, "block -320,144 640x480"},
      {0, -768, "block 704,-624 640x480"},
      {-1024, -300, "block -320,-156 640x480"},
  };
  store.Key("Control Panel\\Keyboard")["PrintScreenKeyForSnippingEnabled"] = testing_support::FakeUserStore::Dword(1);
  screen.desktopIsPrimaryScreen = false;
  screen.picture = testing_support::FakeScreen::PositionPicture({2048, 768});
  for (const Case& c : cases) {
    // Each case resets the log, the shot flag and the player's clipboard picture, so every
    // assertion sees only this case's capture.
    screen.desktopArea = platform::DesktopArea{c.left, c.top, {2048, 768}};
    screen.blocks.clear();
    screen.drawnTexts.clear();
    AC().ShotReady = false;
    screen.PutOnClipboard(Pixels(300, 200, platform::Black));  // the player's own picture
    CaptureShot(99);
    EXPECT_TRUE(AC().ShotReady) << c.block;
    EXPECT_TRUE(keyboard.keyPresses.empty()) << "no Print Screen key";
    ASSERT_TRUE(screen.clipboard) << "the clipboard is not touched";
    EXPECT_EQ(screen.clipboard->width, 300);
    EXPECT_EQ(screen.drawnTexts.at(0).text, "Code 004");
    EXPECT_EQ(screen.blocks, std::vector<std::string>{c.block});
    // The desktop's middle: the block at (704, 144) of the desktop's own picture, wherever the desktop starts.
    EXPECT_EQ(AC().ShotBitmap.rgb, ScreenBlock(704, 144, 640, 480).rgb) << c.block;
  }
  // Puts the desktop origin back at (0, 0) before the setting is turned off.
  screen.desktopArea = platform::DesktopArea{0, 0, {2048, 768}};

  // The setting off: the same desktop goes through the Print Screen key and the clipboard.
  store.Key("Control Panel\\Keyboard")["PrintScreenKeyForSnippingEnabled"] = testing_support::FakeUserStore::Dword(0);
  screen.blocks.clear();
  CaptureShot(99);
  // No key was pressed inside the loop, so this single press is the whole log.
  EXPECT_EQ(keyboard.keyPresses, (std::vector<std::pair<std::uint8_t, std::uint8_t>>{{0x2C, 1}}));
  EXPECT_TRUE(screen.blocks.empty());
}

TEST_F(CaptureTest, ScreenTimerCapturesOnlyAFullScreenGameInFront) {
  // Each case starts from a full-screen game in front with the feature on, then changes one
  // condition. The timer must still be running with an 8000 ms interval afterwards, whether or not
  // it captured.
  struct Case {
    const char* name;
    std::function<void()> setup;
    bool captures;
  } cases[] = {
      {"full screen in front", [] {}, true},
      {"minimised",
       [&] {
         screen.windowSizes[kGame] = {160, 24};
       },
       false},
      {"windowed",
       [&] {
         screen.windowSizes[kGame] = {800, 600};
       },
       false},
      {"behind another window", [&] { desktop.foreground = 5; }, false},
      {"no screen context", [&] { AC().ScreenDC = false; }, false},
      {"mode off", [&] { core::S().ZVAC = false; }, false},
  };
  for (const Case& c : cases) {
    screen.windowSizes[kGame] = screen.screenSize;
    desktop.foreground = kGame;
    AC().ScreenDC = true;
    core::S().ZVAC = true;
    AC().ShotReady = false;
    screen.blocks.clear();
    c.setup();
    tmrScreenTimer();
    // Either a block copy or a Print Screen press counts as a capture, because the path depends on
    // the screen layout.
    EXPECT_EQ(!screen.blocks.empty() || !keyboard.keyPresses.empty(), c.captures) << c.name;
    EXPECT_TRUE(mainWindow.timers[TimerId::Screen].enabled) << c.name;
    EXPECT_EQ(mainWindow.timers[TimerId::Screen].interval, 8000u) << c.name;
    keyboard.keyPresses.clear();
  }
}

TEST_F(CaptureTest, TodaysClientIsCapturedAndSteamsWindowIsNot) {
  desktop.topWindows.clear();
  // Both windows share a class name, and only the one from hl.exe is taken as the game. Steam's
  // full-screen window in front therefore blocks capture but does not stop the timer.
  desktop.windowList = {{10, "SDL_app", "steam.exe"}, {kGame, "SDL_app", "hl.exe"}};
  screen.windowSizes[10] = screen.screenSize;
  desktop.foreground = 10;
  tmrScreenTimer();
  EXPECT_TRUE(screen.blocks.empty()) << "Steam's full-screen window in front";
  EXPECT_TRUE(mainWindow.timers[TimerId::Screen].enabled) << "the game is there, so the timer runs on";
  desktop.foreground = kGame;
  tmrScreenTimer();
  EXPECT_FALSE(screen.blocks.empty());
  EXPECT_TRUE(AC().ShotReady);
}

TEST_F(CaptureTest, ClipboardPathDropsAPictureTakenAfterTheGameLeftTheFront) {
  screen.desktopIsPrimaryScreen = false;
  // The key press puts a picture on the clipboard, but during the wait the foreground moves to
  // another window. The picture is discarded and the clipboard emptied.
  keyboard.onKeyPress = [&](std::uint8_t key) {
    if (key == 0x2C) screen.PutOnClipboard(Pixels(800, 600, platform::Black));
  };
  pump.onProcessMessages = [&] { desktop.foreground = 5; };  // the player switches away during the wait
  CaptureShot(99);
  EXPECT_FALSE(AC().ShotReady);
  EXPECT_TRUE(AC().ShotBitmap.Empty());
  EXPECT_FALSE(screen.clipboard) << "the program's own Print Screen picture does not stay on the clipboard";
}

TEST_F(CaptureTest, ScreenTimerWithoutGameKeepsItsState) {
  // With no game window found, the timer stays as the fixture reset left it and nothing is
  // captured.
  desktop.topWindows.clear();
  tmrScreenTimer();
  EXPECT_FALSE(timers.tmrScreen.enabled());
  EXPECT_EQ(timers.tmrScreen.interval(), 8000u);
  EXPECT_TRUE(screen.blocks.empty());
}

TEST_F(CaptureTest, ConnectTimerStartsOneSessionPerCapture) {
  // Port 1 has no listener, so each session ends quickly. The first call, with no shot ready, only
  // sets the 20000 ms interval and enables the timer.
  anticheat::AC().AcHost = "127.0.0.1";
  anticheat::AC().AcPort = 1;  // nothing listens there: the session ends at once
  tmrConnectTimer();
  EXPECT_FALSE(AC().UploadThread) << "no capture yet";
  EXPECT_EQ(mainWindow.timers[TimerId::Connect].interval, 20000u);
  EXPECT_TRUE(mainWindow.timers[TimerId::Connect].enabled);

  AC().ShotReady = true;
  screen.windowSizes[kGame] = {800, 600};
  tmrConnectTimer();
  EXPECT_FALSE(AC().UploadThread) << "windowed game";

  screen.windowSizes[kGame] = screen.screenSize;
  // A ready shot from a full-screen game starts a session thread and consumes the shot; waiting on
  // the thread shows it clears the busy flag when it ends.
  tmrConnectTimer();
  ASSERT_TRUE(AC().UploadThread);
  EXPECT_FALSE(AC().ShotReady);
  AC().UploadThread->WaitFor();
  EXPECT_FALSE(AC().UploadBusy);

  AC().ShotReady = true;
  // A second ready shot must replace the finished session with a new one, again consuming the
  // shot.
  tmrConnectTimer();
  ASSERT_TRUE(AC().UploadThread);
  EXPECT_FALSE(AC().ShotReady) << "the ended session was freed and a new one started";
}

TEST_F(CaptureTest, ConnectTimerNeedsAnAnnouncedHost) {
  // After the fixture's reset no server is announced, so the ready shot is kept for later.
  AC().ShotReady = true;
  tmrConnectTimer();
  EXPECT_FALSE(AC().UploadThread);
  EXPECT_TRUE(AC().ShotReady);
}

TEST_F(CaptureTest, ComposedPictureHasTheCaptureAboveTwoTextLines) {
  const Pixels shot = testing_support::FakeScreen::PositionPicture({640, 480});
  int pauses = 0;
  // A 640x480 shot yields 640x510, which adds 30 rows below for the two text lines. The callback
  // runs once per 25-row band: 480/25 gives 19, with the 5 leftover rows still copied. The area
  // below the shot stays black.
  const Pixels send = ComposeSendBitmap(screen, shot, "one", "two", {1024, 768}, [&] { ++pauses; });
  EXPECT_EQ(pauses, 19);
  EXPECT_EQ(send.width, 640);
  EXPECT_EQ(send.height, 510);
  EXPECT_EQ(send.At(300, 479), shot.At(300, 479)) << "the last 5 rows are copied too";
  EXPECT_EQ(send.At(300, 200), shot.At(300, 200));
  EXPECT_EQ(send.At(639, 509), platform::Black);
  ASSERT_EQ(screen.drawnTexts.size(), 3u);
  EXPECT_EQ(screen.drawnTexts[0].text, "Code 001");
  // The first text line is built like FirstTextLine, from the given status and the screen size
  // passed in.
  EXPECT_EQ(screen.drawnTexts[1].text, "one   " + std::string(core::ProgramVersion) + "   1024x768");
  EXPECT_EQ(screen.drawnTexts[2].text, "two");

  pauses = 0;
  // A 640x400 shot gives exactly 16 bands and no rest, and the black text area begins at row 400.
  const Pixels small =
      ComposeSendBitmap(screen, Pixels(640, 400, platform::White), "", "", {640, 400}, [&] { ++pauses; });
  EXPECT_EQ(pauses, 16);
  EXPECT_EQ(small.At(0, 399), platform::White);
  EXPECT_EQ(small.At(0, 400), platform::Black);
}

TEST_F(CaptureTest, AnnouncementTakesTheScreenAndRunsBothTimers) {
  screen.ReleaseScreenDC();
  AC().ScreenDC = false;
  // The line after the prefix is ticket:host:port. Dispatching it stores all three fields, takes
  // the screen context again and starts the 8000 ms screen timer with the connect timer set to
  // 20000 ms.
  console::Dispatch("rididodoT1:127.0.0.1:1");
  EXPECT_EQ(anticheat::AC().AcTicket, "T1");
  EXPECT_EQ(anticheat::AC().AcHost, "127.0.0.1");
  EXPECT_EQ(anticheat::AC().AcPort, 1);
  EXPECT_TRUE(AC().ScreenDC);
  EXPECT_TRUE(mainWindow.timers[TimerId::Screen].enabled);
  EXPECT_EQ(mainWindow.timers[TimerId::Screen].interval, 8000u);
  EXPECT_EQ(mainWindow.timers[TimerId::Connect].interval, 20000u);
}

TEST_F(CaptureTest, AnnouncementWithABadPortCapturesNothing) {
  // These cases cover a non-numeric port, one above 65535 and a negative one. None of them may
  // start capture.
  for (const char* line : {"rididodoT:host:port", "rididodoT:host:70000", "rididodoT:host:-1"}) {
    console::Dispatch(line);
    EXPECT_TRUE(screen.blocks.empty()) << line;
    EXPECT_FALSE(mainWindow.timers[TimerId::Screen].enabled) << line;
  }
  // A 100000-character ticket is stored whole even though the host name cannot resolve.
  console::Dispatch("rididodo" + std::string(100000, 'T') + ":no.such.host.invalid:5");
  EXPECT_EQ(anticheat::AC().AcTicket.size(), 100000u);
}

TEST_F(CaptureTest, StartUpReadsTheDeviceNameAndTakesTheScreenOnlyWithLag1) {
  screen.ReleaseScreenDC();
  screen.displayDeviceName = std::string(40, 'D');
  core::G().LineSpeed = 400;
  PrepareCaptureObjects();
  EXPECT_EQ(AC().DisplayDeviceName, std::string(32, 'D'));
  EXPECT_EQ(AC().IdTCPClient.LineSpeed(), 400);
  EXPECT_FALSE(AC().ScreenDC);
  screen.displayDeviceName = std::string("DISPLAY\0garbage", 15);
  core::G().OptLag1 = true;
  PrepareCaptureObjects();
  EXPECT_EQ(AC().DisplayDeviceName, "DISPLAY");
  EXPECT_TRUE(AC().ScreenDC);
  EXPECT_TRUE(screen.screenDC);
  // Releasing the capture objects must give the screen context back to the fake screen.
  ReleaseCaptureObjects();
  EXPECT_FALSE(screen.screenDC);
  AC().IdTCPClient.SetLineSpeed(950);
}

}  // namespace
}  // namespace anticheat
