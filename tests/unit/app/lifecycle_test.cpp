// Closing at any moment: a close that arrives inside a wait of a running command stops that command at its
// next wait, the exit sequence runs once when the command has ended, and nothing reaches the game after.
#include "core/lifecycle.h"

#include <algorithm>
#include <future>
#include <mutex>

#include "anticheat/anticheat_state.h"
#include "anticheat/capture.h"
#include "anticheat/upload_session.h"
#include "app/main_form.h"
#include "checks/check_state.h"
#include "core/menu_ids.h"
#include "game/autoexec.h"
#include "game/game_script.h"
#include "irc/irc_relay.h"
#include "platform/sockets.h"
#include "support/program_fixture.h"

namespace app {
namespace {

// A made-up window handle for the game. The constructor uses it for the game's top window, the
// foreground window and a full-screen window size.
constexpr platform::WindowHandle kGame = 0x77;
// A console dump of a said request followed by a status listing of three players. Their uniqueids
// 111, 222 and 333 are the three banned in the list the constructor writes, so a search finds
// every player and a report has one line per player.
const std::string kStatusDump =
    "]zvsay\r\nzvsay\r\nhostname:  Srv\r\ntcp/ip  :  1.2.3.4:27015\r\n"
    "#      name userid uniqueid frag time ping loss adr\r\n"
    "#  1 \"Bob\"   7 111  3 10:02  45    0 1.2.3.4:27005\r\n"
    "#  2 \"Ann\"   8 222  3 10:02  45    0 1.2.3.4:27006\r\n"
    "#  3 \"Cid\"   9 333  3 10:02  45    0 1.2.3.4:27007\r\n3 users\r\n";

// Counts how many journal entries equal name; the tests use it to prove a step of the exit ran
// once.
std::size_t Count(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

class LifecycleTest : public testing_support::ProgramTest {
 protected:
  LifecycleTest() {
    // Registers the fakes this suite reads. The fixture's own journal records their calls by name.
    Use(process, calendar, pump, desktop, keyboard, store, mainWindow, logPane, menus, tray, boxes, screen);
    // Window events such as a close reach the form through this pointer, so CloseMainWindow below
    // runs the form's close handling.
    mainWindow.events_ = &form;
    desktop.topWindows["Half-Life"] = kGame;
    desktop.foreground = kGame;
    screen.windowSizes[kGame] = screen.screenSize;
    // Every test starts with the same three-entry ban list. The list-search test replaces it with
    // a longer one.
    dir.Write("blacklist_banned.cfg", "banid 0.000 111 // a\r\nbanid 0.000 222 // b\r\nbanid 0.000 333 // c\r\n");
    form.FormCreate();
    // FormCreate writes to the journal; clearing it afterwards leaves only the calls made by the
    // test itself.
    journal.clear();
  }

  // The first time `when` holds inside a wait, a close request arrives (as a posted WM_CLOSE would).
  void CloseInsideWait(std::function<bool()> when) {
    // Runs inside every message pump, that is inside every wait of a running command. The
    // closeSent_ flag makes the close arrive at most once, the first time the condition holds.
    pump.onProcessMessages = [this, when] {
      if (closeSent_ || !when()) return;
      closeSent_ = true;
      // Remembers how many keys were pressed up to the close, so ExpectClosedOnceAndNothingAfter
      // can prove no key followed it.
      keysAtClose_ = keyboard.keys.size();
      mainWindow.CloseMainWindow();
      // While a command is running, the close only marks the exit as pending; ExitRun reports
      // false until the command unwinds and the exit runs.
      EXPECT_FALSE(form.ExitRun()) << "the exit waits until the running command has ended";
    };
  }

  // A dump the game wrote, taken over by the poller's timer.
  void Poll(const std::string& dump) {
    dir.Write("condump000.txt", dump);
    // Fires the poller's timer directly instead of waiting for it, so the dump is read at once.
    form.OnTimer(platform::TimerId::CondumpCheck);
  }

  // The player's command menu and autoexec file, adapted as a run with -cmdmenu adapts them.
  void AdaptPlayersFiles() {
    core::G().OptCmdMenu = true;
    dir.Write("commandmenu.txt", kPlayersMenu);
    dir.Write("autoexec.cfg", kPlayersAutoexec);
    // The game script is written before the command menu is adapted, as a start-up with -cmdmenu
    // does. The exit must then put both the player's autoexec.cfg and commandmenu.txt back
    // unchanged.
    game::WriteGameScript(12);
    game::AdaptCommandMenu();
  }

  void ExpectPlayersFilesBack() {
    EXPECT_EQ(dir.Read("autoexec.cfg"), kPlayersAutoexec);
    EXPECT_EQ(dir.Read("commandmenu.txt"), kPlayersMenu);
  }

  static constexpr const char* kPlayersMenu = "menu\r\n";
  static constexpr const char* kPlayersAutoexec = "bind w +forward\r\n";

  void ExpectClosedOnceAndNothingAfter() {
    // If the condition never held inside a wait, no close was sent and the other checks would test
    // nothing, so the test stops here.
    ASSERT_TRUE(closeSent_) << "no wait was reached";
    EXPECT_TRUE(form.ExitRun());
    EXPECT_TRUE(mainWindow.mainWindowDestroyed);
    EXPECT_EQ(Count(journal, "RemoveTrayIcon"), 1u);
    // Uses keysAtClose_ so that key presses made before the close are allowed.
    EXPECT_EQ(keyboard.keys.size(), keysAtClose_) << "a key was pressed after the close";
    // The exit deletes out.cfg and zv.cfg. A command that kept running after the close would write
    // them again, so their absence shows it stopped.
    EXPECT_FALSE(dir.Has("out.cfg")) << "out.cfg was written after the exit deleted it";
    EXPECT_FALSE(dir.Has("zv.cfg"));
    for (auto id : {platform::TimerId::CondumpCheck, platform::TimerId::UpdateCheck, platform::TimerId::Join,
                    platform::TimerId::Screen, platform::TimerId::Connect})
      EXPECT_FALSE(mainWindow.timers[id].enabled) << static_cast<int>(id);
  }

  MainForm form;
  bool closeSent_ = false;
  std::size_t keysAtClose_ = 0;
};

TEST_F(LifecycleTest, CloseInsideASaidReportSaysNoFurtherLine) {
  core::S().BrowsePB = true;
  Poll("]zvsay\r\nzvsay\r\n");
  // The first poll answers the said request with one key press, which asks the game for the status
  // dump that the second poll reads.
  ASSERT_EQ(keyboard.keys.size(), 1u);
  // The first said line has gone out; the close comes in the pause before the second.
  CloseInsideWait([&] { return keyboard.keys.size() == 2; });
  Poll(kStatusDump);
  ExpectClosedOnceAndNothingAfter();
  // Exactly two keys: the request and one report line, none after the close.
  EXPECT_EQ(keyboard.keys.size(), 2u);
}

TEST_F(LifecycleTest, CloseInsideTheCheckRequestSendsNoAnswer) {
  // A condition that is always true closes at the very first wait, before any answer is sent.
  CloseInsideWait([] { return true; });
  Poll("]zvin\r\nzvin\r\n");
  ExpectClosedOnceAndNothingAfter();
  EXPECT_TRUE(keyboard.keys.empty());
}

TEST_F(LifecycleTest, CloseInsideTheKeyPressWaitPressesNothing) {
  CloseInsideWait([] { return true; });
  Poll("]zvtime\r\nzvtime\r\n");
  ExpectClosedOnceAndNothingAfter();
  EXPECT_TRUE(keyboard.keys.empty());
}

TEST_F(LifecycleTest, CloseInsideTheListSearchStopsIt) {
  core::S().BrowsePB = true;
  std::string list;
  // About 5000 filler entries come before the only match, so the search takes many reads and has
  // many chances to pump messages before it reaches Bob.
  for (int i = 0; i < 5000; ++i) list += "banid 0.000 9" + std::to_string(i) + " // filler comment\r\n";
  dir.Write("blacklist_banned.cfg", list + "banid 0.000 111 // a\r\n");
  Poll("]zvin\r\nzvin\r\n");
  // Set after the first poll so that only the search during the second poll is slowed. Without
  // passing time, the search would not pump messages and the close could not arrive during it.
  pump.tickPerRead = 20;  // time passes while the list is read, so the search handles messages
  CloseInsideWait([] { return true; });
  Poll(kStatusDump);
  ExpectClosedOnceAndNothingAfter();
  EXPECT_EQ(keyboard.keys.size(), 1u) << "only the request's key";
  // The matching line would be logged only if the search went on to the end, so its absence shows
  // the close stopped the search.
  EXPECT_EQ(std::find(logPane.lines.begin(), logPane.lines.end(), "#7 Bob (111) a"), logPane.lines.end())
      << "the search went on to the end of the list";
}

TEST_F(LifecycleTest, CloseInsideTheClipboardCaptureWithASessionRunning) {
  // An anticheat server that takes the connection and never answers: the session waits for it.
  std::string error;
  // Port 0 lets the system choose a free port, which the upload thread below connects to through
  // Port().
  auto listener = platform::net::TcpListener::Listen(0, true, error);
  ASSERT_NE(listener, nullptr) << error;
  anticheat::AntiCheatState& ac = anticheat::AC();
  // Gives the capture a screen DC to work with.
  ac.ScreenDC = screen.AcquireScreenDC();
  // Gives the capture a running upload session that connects to the silent listener, so the exit
  // has a session to end.
  ac.UploadThread = std::make_unique<anticheat::TthdScreen>("t", "127.0.0.1", listener->Port());
  core::S().ZVAC = true;
  screen.desktopIsPrimaryScreen = false;  // several screens: the Print Screen path, which waits
  screen.clipboard = platform::Pixels(800, 600, platform::White);
  bool lockFree = false;
  CloseInsideWait([&] {
    // The capture's wait must not hold the lock a session needs.
    lockFree = std::async(std::launch::async, [&] {
                 std::unique_lock<std::recursive_mutex> lock(ac.CaptureLock, std::try_to_lock);
                 return lock.owns_lock();
               }).get();
    return true;
  });
  {
    // The guard marks a command as running for the form, so the close waits until the guard goes
    // out of scope and is then carried out.
    MainForm::Running running(form);
    anticheat::CaptureShot(99);  // the Print Screen path
  }
  ExpectClosedOnceAndNothingAfter();
  EXPECT_TRUE(lockFree);
  EXPECT_FALSE(ac.ShotReady);
  // The exit must end the upload session itself; the session was still waiting on a server that
  // never answers.
  EXPECT_EQ(ac.UploadThread, nullptr) << "the exit ended the session";
  EXPECT_FALSE(ac.UploadBusy);
}

TEST_F(LifecycleTest, SecondCloseDuringTheExitIsIgnored) {
  core::G().OptCmdMenu = true;
  dir.Write("commandmenu.txt", "menu\r\n");
  game::AdaptCommandMenu();
  // A directory in place of commandmenu.txt makes restoring the menu fail with a message box. That
  // box is a wait where a second close can arrive.
  std::filesystem::remove(dir.path() / "commandmenu.txt");
  std::filesystem::create_directory(dir.path() / "commandmenu.txt");  // the restore fails with a message box
  // The second close comes while the exit is already running. The checks below show it neither
  // starts the exit again nor saves the settings a second time.
  boxes.onMessageBox = [&] { mainWindow.CloseMainWindow(); };
  mainWindow.CloseMainWindow();
  EXPECT_EQ(Count(journal, "RemoveTrayIcon"), 1u);
  EXPECT_EQ(Count(journal, "MessageBox"), 1u);
  EXPECT_EQ(Count(journal, "OpenUserKey"), 1u) << "settings saved once";
  EXPECT_TRUE(mainWindow.mainWindowDestroyed);
}

TEST_F(LifecycleTest, ExitRunsItsStepsInOrder) {
  AdaptPlayersFiles();
  dir.Write("out.cfg", "x");
  dir.Write("condump.tmp", "x");
  core::S().AutoVote = true;
  journal.clear();
  mainWindow.CloseMainWindow();

  const auto& calls = journal;
  // Finds the position of a call's first entry in the journal; a missing call gives calls.size().
  const auto at = [&](const std::string& name) {
    return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), name) - calls.begin());
  };
  ASSERT_LT(at("OpenUserKey"), calls.size());
  EXPECT_EQ(at("RemoveTrayIcon"), 0u) << "the tray icon goes first";
  // Then the nine timers, then the settings; the game's files follow.
  EXPECT_EQ(at("OpenUserKey"), 10u);
  for (std::size_t i = 1; i < at("OpenUserKey"); ++i) EXPECT_EQ(calls[i], "TimerOff");
  // The saved AutoVote value reads back as 1, so the setting turned on after start-up was written
  // at exit.
  EXPECT_EQ(store.Key(core::SettingsKeyPath).at("AutoVote").data[0], 1);
  for (const char* gone : {"out.cfg", "zv.cfg", "condump.tmp"}) EXPECT_FALSE(dir.Has(gone)) << gone;
  ExpectPlayersFilesBack();
  EXPECT_TRUE(form.ExitRun());
  EXPECT_TRUE(mainWindow.mainWindowDestroyed);
}

TEST_F(LifecycleTest, EndOfTheSessionRestoresWithoutAskingOrConverting) {
  core::S().AutoConvert = true;
  AdaptPlayersFiles();
  core::S().AutoVote = true;
  // The end of a Windows session must finish without user input, so files are restored and
  // settings saved without message boxes. No conversion runs even though AutoConvert is on.
  form.OnEndSession();
  EXPECT_TRUE(boxes.messages.empty()) << "nothing may wait for the user";
  ExpectPlayersFilesBack();
  EXPECT_FALSE(dir.Has("zv.cfg"));
  EXPECT_EQ(store.Key(core::SettingsKeyPath).at("AutoVote").data[0], 1);
  EXPECT_EQ(std::count_if(logPane.lines.begin(), logPane.lines.end(),
                          [](const std::string& line) { return line.rfind("Converting", 0) == 0; }),
            0);
  // A close that Windows sends afterwards finds the exit done.
  mainWindow.CloseMainWindow();
  // The exit ran once, in OnEndSession; the later close found it done and did not remove the tray
  // icon again.
  EXPECT_EQ(Count(journal, "RemoveTrayIcon"), 1u);
}

TEST_F(LifecycleTest, FatalStopFromTheFKeyMenuPutsTheGameFilesBack) {
  AdaptPlayersFiles();
  std::filesystem::remove(dir.path() / "zv.cfg");
  // A directory named zv.cfg can be neither deleted nor written, so rewriting the script for the
  // new F key fails and the program stops.
  std::filesystem::create_directory(dir.path() / "zv.cfg");  // cannot be deleted nor created
  // bindF3 + 7 is the menu item for F10. StopCode captures the stop's exit code, 0, and the one
  // message box is the error. The checks after it show that even this stop restores the player's
  // files.
  EXPECT_EQ(StopCode([&] { form.OnMenuCommand(core::bindF3 + 7); }), 0);
  ASSERT_EQ(boxes.messages.size(), 1u);
  ExpectPlayersFilesBack();
}

class IrcHandOverTest : public LifecycleTest {
 protected:
  // Wraps text as a channel message from Bob, as the relay would receive it from the server.
  void Receive(const std::string& text) { irc::Relay().IdIRCReceive(":Bob!b@h PRIVMSG #c :" + text); }
};

TEST_F(IrcHandOverTest, LinesArrivingDuringTheKeyPressWaitForTheNextHandOver) {
  Receive("one");
  Receive("two");
  bool added = false;
  // Adds a third line once, during the first key-press wait of the first handover, after the first
  // two lines have already been taken.
  pump.onProcessMessages = [&] {
    if (added) return;
    added = true;
    Receive("three");
  };
  form.OnTimer(platform::TimerId::CondumpCheck);  // no dump: the IRC lines go to the game
  // Each handover writes developer 1 and an echo, then the queued lines, then developer 0 and an
  // echo.
  EXPECT_EQ(dir.Read("out.cfg"),
            "developer 1\r\necho\r\necho \"[ZV] [IRC] Bob: one\"\r\necho \"[ZV] [IRC] Bob: two\"\r\n"
            "developer 0\r\necho\r\n");
  form.OnTimer(platform::TimerId::CondumpCheck);
  // The line that arrived during the first wait goes out in the second handover, on its own. Two
  // handovers give two key presses.
  EXPECT_EQ(dir.Read("out.cfg"), "developer 1\r\necho\r\necho \"[ZV] [IRC] Bob: three\"\r\ndeveloper 0\r\necho\r\n");
  EXPECT_EQ(keyboard.keys.size(), 2u);
}

TEST_F(IrcHandOverTest, AFloodKeepsTheNewestLinesAndSaysHowManyWereSkipped) {
  for (int i = 1; i <= 70; ++i) Receive("line " + std::to_string(i));
  // The queue is capped: after 70 lines it holds MaxQueuedLines of them plus two entries.
  EXPECT_EQ(irc::Relay().IrcQueue.size(), 2u + irc::MaxQueuedLines);
  const auto lines = irc::Relay().TakeGameLines();
  // The lines handed over are two leading lines, the skipped-lines note, the kept lines and two
  // trailing lines.
  ASSERT_EQ(lines.size(), 2u + 1u + irc::MaxQueuedLines + 2u);
  EXPECT_EQ(lines[2], "echo \"[ZV] [IRC] 6 older lines skipped.\"");
  EXPECT_EQ(lines[3], "echo \"[ZV] [IRC] Bob: line 7\"");
  EXPECT_EQ(lines[lines.size() - 3], "echo \"[ZV] [IRC] Bob: line 70\"");
  EXPECT_TRUE(irc::Relay().TakeGameLines().empty()) << "the queue starts afresh";
}

}  // namespace
}  // namespace app
