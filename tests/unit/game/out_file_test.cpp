#include "game/out_file.h"

#include <set>

#include "support/program_fixture.h"

namespace game {
namespace {

class OutFileTest : public testing_support::ProgramTest {
 protected:
  OutFileTest() { Use(pump, desktop, keyboard, logPane); }
  void GameInFront() {
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
  }
};

TEST_F(OutFileTest, EmptyAnswerIsOnlyALineEnd) {
  SendAnswer({});
  EXPECT_EQ(dir.Read("out.cfg"), "\r\n");
}

TEST_F(OutFileTest, LinesThenOneEmptyLine) {
  SendAnswer({"developer 1", "developer 0"});
  EXPECT_EQ(dir.Read("out.cfg"), "developer 1\r\ndeveloper 0\r\n\r\n");
}

TEST_F(OutFileTest, TaggedLine) { EXPECT_EQ(Tagged("ANTICHEAT INACTIVE !"), "echo \"[ZV] ANTICHEAT INACTIVE !\""); }

TEST_F(OutFileTest, KeyMapping) {
  const std::pair<int, std::uint8_t> cases[] = {{3, 0x72}, {1, 0x70},  {11, 0x7A}, {12, 0x7B},
                                                {0, 0x7B}, {13, 0x7B}, {-4, 0x7B}};
  for (auto [fkey, code] : cases) EXPECT_EQ(TriggerKeyCode(fkey), code) << fkey;
}

TEST_F(OutFileTest, KeyPressedOnlyWhenTheGameIsInFront) {
  core::S().FKey = 3;
  SendAnswer({"echo"});
  EXPECT_TRUE(keyboard.keys.empty()) << "no game window";
  desktop.topWindows["Half-Life"] = 0x77;
  desktop.foreground = 0x99;
  SendAnswer({"echo"});
  EXPECT_TRUE(keyboard.keys.empty()) << "another window in front";
  EXPECT_EQ(dir.Read("out.cfg"), "echo\r\n\r\n") << "the answer waits for the player's own key press";
  GameInFront();
  const std::uint32_t before = pump.tick;
  SendAnswer({"echo"});
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x72});
  EXPECT_GT(pump.tick - before, 250u) << "the key follows a 250 ms wait";
}

TEST_F(OutFileTest, UnwritableFileIsLoggedAndTheKeyStillPressed) {
  GameInFront();
  std::filesystem::create_directory(dir.path() / "out.cfg");
  SendAnswer({"echo"});
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"ERROR while writing out.cfg !"});
  EXPECT_EQ(keyboard.keys.size(), 1u);
}

TEST_F(OutFileTest, GameWithHigherRightsIsReportedOncePerGameWindow) {
  GameInFront();
  desktop.higherRights.insert(0x77);
  SendAnswer({"echo"});
  SendAnswer({"echo"});
  EXPECT_EQ(logPane.lines, std::vector<std::string>{HigherRightsLine});
  EXPECT_EQ(desktop.rightsQueries, std::vector<platform::WindowHandle>{0x77}) << "compared once";
  EXPECT_EQ(keyboard.keys.size(), 2u) << "the key is still tried";

  // The game is started again, now the same way as the program.
  logPane.lines.clear();
  desktop.topWindows["Half-Life"] = 0x78;
  desktop.foreground = 0x78;
  SendAnswer({"echo"});
  EXPECT_TRUE(logPane.lines.empty());
  EXPECT_EQ(desktop.rightsQueries, (std::vector<platform::WindowHandle>{0x77, 0x78}));
}

TEST_F(OutFileTest, RefusedKeyIsLogged) {
  GameInFront();
  keyboard.inputWorks = false;
  SendAnswer({"echo"});
  EXPECT_EQ(logPane.lines, std::vector<std::string>{KeyFailedLine});
  keyboard.inputWorks = true;
  logPane.lines.clear();
  SendAnswer({"echo"});
  EXPECT_TRUE(logPane.lines.empty());
}

TEST_F(OutFileTest, TodaysClientGetsTheKeyOnlyWhenItsWindowIsInFront) {
  core::S().FKey = 3;
  const platform::TopWindow steam{10, "SDL_app", "steam.exe"}, game{20, "SDL_app", "hl.exe"};
  desktop.windowList = {steam, game};
  desktop.foreground = 10;
  SendAnswer({"echo"});
  EXPECT_TRUE(keyboard.keys.empty()) << "Steam's own SDL window in front";
  desktop.windowList = {steam};
  SendAnswer({"echo"});
  EXPECT_TRUE(keyboard.keys.empty()) << "Steam without the game";
  desktop.windowList = {steam, game};
  desktop.foreground = 20;
  SendAnswer({"echo"});
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x72});
}

TEST_F(OutFileTest, GameThatLeavesTheFrontDuringTheWaitGetsNoKey) {
  desktop.windowList = {{20, "SDL_app", "hl.exe"}};
  desktop.foreground = 20;
  // The player switches to another program while the key waits its 250 ms.
  pump.onProcessMessages = [&] { desktop.foreground = 5; };
  SendAnswer({"echo"});
  EXPECT_TRUE(keyboard.keys.empty());
  // The game is closed during the wait.
  desktop.foreground = 20;
  pump.onProcessMessages = [&] { desktop.windowList.clear(); };
  SendAnswer({"echo"});
  EXPECT_TRUE(keyboard.keys.empty());
}

// Alt held makes the trigger key a system key (Alt+F4 closes the game): the key waits for its release,
// looking every 50 ms, and is left unpressed when Alt stays down for 2 s. Ctrl and Shift (duck and walk)
// do not hold the key back, and no release of them is sent: only the trigger key goes out.
TEST_F(OutFileTest, HeldAltHoldsTheKeyBackAndOtherHeldKeysDoNot) {
  constexpr std::uint8_t kShift = 0x10, kCtrl = 0x11, kAlt = 0x12;
  struct Case {
    const char* label;
    std::set<std::uint8_t> held;
    std::uint32_t altReleasedAfter;  // ms after the key's own 250 ms wait; 0: Alt never held
    bool pressed;
  };
  const Case cases[] = {
      {"Nothing held", {}, 0, true},
      {"Ctrl held", {kCtrl}, 0, true},
      {"Ctrl and Shift held", {kCtrl, kShift}, 0, true},
      {"Alt released after 300 ms", {kAlt}, 300, true},
      {"Alt released just before the limit", {kAlt}, 1900, true},
      {"Alt held past 2 s", {kAlt}, 60000, false},
  };
  core::S().FKey = 4;
  GameInFront();
  for (const Case& c : cases) {
    keyboard.keys.clear();
    keyboard.keysDown = c.held;
    // The trigger key's own wait runs first; the Alt time counts from its end.
    const std::uint32_t altUpAt = pump.tick + 250 + c.altReleasedAfter;
    pump.onProcessMessages = [&] {
      if (c.altReleasedAfter != 0 && pump.tick >= altUpAt) keyboard.keysDown.erase(kAlt);
    };
    const std::uint32_t before = pump.tick;
    PressTriggerKey();
    const std::uint32_t waited = pump.tick - before;
    if (c.pressed) {
      EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x73}) << c.label << ": only the trigger key goes out";
    } else {
      EXPECT_TRUE(keyboard.keys.empty()) << c.label;
    }
    if (c.held.count(kAlt) == 0) {
      EXPECT_LT(waited, 250u + AltCheckInterval) << c.label << ": pressed at once after the key's own wait";
    } else if (c.pressed) {
      EXPECT_GE(waited, 250u + c.altReleasedAfter) << c.label << ": not before Alt is up";
      EXPECT_LT(waited, 250u + c.altReleasedAfter + 2 * AltCheckInterval) << c.label << ": soon after Alt is up";
    } else {
      EXPECT_GE(waited, 250u + AltWaitLimit) << c.label;
      EXPECT_LT(waited, 250u + AltWaitLimit + 2 * AltCheckInterval) << c.label << ": gives up at the limit";
    }
    for (std::uint8_t held : c.held) {
      if (held == kAlt) continue;
      EXPECT_TRUE(keyboard.keysDown.count(held)) << c.label;
    }
  }
  pump.onProcessMessages = nullptr;
}

// A game that leaves the front while the key waits for Alt gets no key.
TEST_F(OutFileTest, GameThatLeavesTheFrontWhileAltIsHeldGetsNoKey) {
  GameInFront();
  keyboard.keysDown = {0x12};
  const std::uint32_t altUpAt = pump.tick + 250 + 500;
  pump.onProcessMessages = [&] {
    if (pump.tick >= altUpAt) {
      keyboard.keysDown.clear();
      desktop.foreground = 0x99;
    }
  };
  PressTriggerKey();
  EXPECT_TRUE(keyboard.keys.empty());
  pump.onProcessMessages = nullptr;
}

TEST_F(OutFileTest, DebugLines) {
  core::G().OptDebug = true;
  WriteOutFile("echo");
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"Creating out.cfg ...", "Outfile created successfully."}));
}

// The game in the background: the answer waits in out.cfg, the log pane says so once, and the key is pressed
// when the same game window comes back to the front within 30 s.
class LatePressTest : public OutFileTest {
 protected:
  LatePressTest() {
    core::S().FKey = 5;
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x99;  // another program in front
  }
  bool Waiting() { return mainWindow.timers[platform::TimerId::LatePress].enabled; }
  // The timer fires every interval until it is off or the time has passed.
  void RunTimerFor(std::uint32_t ms) {
    const std::uint32_t end = pump.tick + ms;
    while (Waiting() && pump.tick < end) {
      pump.tick += core::Timers().tmrLatePress.interval();
      tmrLatePressTimer();
    }
  }
  const std::string line = "The game is not in front: the answer waits until you press F5 in the game.";
};

TEST_F(LatePressTest, PressedWhenTheGameComesBackWithin30Seconds) {
  SendAnswer({"echo"});
  EXPECT_EQ(logPane.lines, std::vector<std::string>{line});
  EXPECT_TRUE(keyboard.keys.empty());
  ASSERT_TRUE(Waiting());
  RunTimerFor(20000);
  EXPECT_TRUE(keyboard.keys.empty()) << "still in the background";
  desktop.foreground = 0x77;
  const std::uint32_t back = pump.tick;
  RunTimerFor(5000);
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x74});
  EXPECT_GE(pump.tick - back, 250u) << "the game gets a moment to take the focus";
  EXPECT_FALSE(Waiting());
  EXPECT_EQ(logPane.lines.size(), 1u) << "told once";
  RunTimerFor(5000);
  EXPECT_EQ(keyboard.keys.size(), 1u) << "pressed once";
}

struct LateCase {
  const char* name;
  WhenInBackground when;
  std::uint32_t backAfterMs;
  bool told;
  bool pressed;
};

TEST_F(LatePressTest, OnlyAnswersThatMayRunLateWithinTheLimit) {
  const LateCase cases[] = {
      {"PressWhenBackIn29s", WhenInBackground::PressWhenBack, 29000, true, true},
      {"PressWhenBackIn31s", WhenInBackground::PressWhenBack, 31000, true, false},
      {"TellOnlySaidOrVote", WhenInBackground::TellOnly, 1000, true, false},
      {"QuietFurtherSaidLine", WhenInBackground::Quiet, 1000, false, false},
  };
  for (const LateCase& c : cases) {
    SCOPED_TRACE(c.name);
    logPane.lines.clear();
    keyboard.keys.clear();
    desktop.foreground = 0x99;
    SendAnswer({"echo"}, c.when);
    EXPECT_EQ(logPane.lines.size(), c.told ? 1u : 0u);
    pump.tick += c.backAfterMs;
    desktop.foreground = 0x77;
    RunTimerFor(1000);
    EXPECT_EQ(keyboard.keys.size(), c.pressed ? 1u : 0u);
    EXPECT_FALSE(Waiting());
  }
}

// What ends a wait: a new answer (a said line must not be pressed twice), a close, the game started again.
TEST_F(LatePressTest, ANewAnswerACloseOrAnotherGameWindowEndTheWait) {
  SendAnswer({"echo"});
  WriteOutFile("say \"line\"");  // a said report's line, written while the first answer waits
  desktop.foreground = 0x77;
  RunTimerFor(1000);
  EXPECT_TRUE(keyboard.keys.empty()) << "the new answer is not the one that waited";

  desktop.foreground = 0x99;
  SendAnswer({"echo"});
  ASSERT_TRUE(Waiting());
  desktop.topWindows["Half-Life"] = 0x78;  // the game quit and started again, now in front
  desktop.foreground = 0x78;
  RunTimerFor(1000);
  EXPECT_TRUE(keyboard.keys.empty()) << "another game window";

  desktop.topWindows["Half-Life"] = 0x77;
  desktop.foreground = 0x99;
  SendAnswer({"echo"});
  core::BeginClosing();
  desktop.foreground = 0x77;
  tmrLatePressTimer();
  EXPECT_TRUE(keyboard.keys.empty()) << "never after a close";
  EXPECT_FALSE(Waiting());
}

// The game comes back, and in the moment before the key a new answer arrives: it presses its own key.
TEST_F(LatePressTest, AnAnswerDuringTheLastWaitPressesItsOwnKeyOnly) {
  SendAnswer({"echo"});
  desktop.foreground = 0x77;
  bool written = false;
  pump.onProcessMessages = [&] {
    if (written) return;
    written = true;
    SendAnswer({"echo", "echo"});
  };
  tmrLatePressTimer();
  pump.onProcessMessages = nullptr;
  EXPECT_EQ(keyboard.keys.size(), 1u);
  EXPECT_EQ(dir.Read("out.cfg"), "echo\r\necho\r\n\r\n");
}

TEST_F(LatePressTest, TheLineNamesTheKeyTheGameHasBound) {
  EXPECT_EQ(NotInFrontLine(3), "The game is not in front: the answer waits until you press F3 in the game.");
  EXPECT_EQ(NotInFrontLine(12), "The game is not in front: the answer waits until you press F12 in the game.");
  EXPECT_EQ(NotInFrontLine(0), "The game is not in front: the answer waits until you press F12 in the game.");
}

}  // namespace
}  // namespace game
