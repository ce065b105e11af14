// The dump poller with its folder watch: a real watch (inotify) on real folders, woken as the window
// thread would be, and a scripted one where the system's answers must be chosen; the retry rule at work on
// a dump the game still writes.
#include "console/dump_watch.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include "console/poller.h"
#include "support/program_fixture.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// Stands in for the main window's message queue: the watch's thread posts, the test takes on its thread.
class PostedMessages {
 public:
  // The returned callback runs on the watch's thread. It counts one message under the lock, wakes
  // Next, and reports the post as successful.
  std::function<bool()> Post() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++posted_;
      arrived_.notify_all();
      return true;
    };
  }
  // Waits for the next posted message (a bound only, so that a missing one fails the test).
  bool Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate fails only if no message newer than the last one taken arrives within 10 s, so
    // a missing notification makes the test fail instead of hang.
    const bool got = arrived_.wait_for(lock, std::chrono::seconds(10), [&] { return posted_ > taken_; });
    // Every message that arrived before this call is taken at once, so one Deliver serves all the
    // news gathered so far.
    taken_ = posted_;
    return got;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  // A message is waiting whenever posted_ is ahead of taken_. Both counters are touched only under
  // mutex_.
  int posted_ = 0;
  int taken_ = 0;
};

// A watch whose answers the test chooses, for what the real system does rarely.
class ScriptedWatch : public platform::FolderWatch {
 public:
  // Both Watch calls fail for these folders, which stands for a folder the system gives no
  // notifications for.
  std::set<std::string> refusing;  // folders that give no notifications
  // Each request is recorded as "file F", "subfolders F P" or "unwatch F", so tests can compare
  // the exact order. The vector belongs to the fixture.
  std::vector<std::string>* calls;
  // This is the news the next Take hands over. Tests set it directly before calling
  // OnDumpFolderChange.
  platform::FolderNews news;

  explicit ScriptedWatch(std::vector<std::string>* record) : calls(record) {}
  bool WatchFile(const std::string& folder, const std::string&) override {
    calls->push_back("file " + folder);
    return refusing.count(folder) == 0;
  }
  bool WatchSubfolders(const std::string& folder, const std::string& prefix) override {
    calls->push_back("subfolders " + folder + " " + prefix);
    return refusing.count(folder) == 0;
  }
  void Unwatch(const std::string& folder) override { calls->push_back("unwatch " + folder); }
  // std::exchange hands over the news and leaves an empty FolderNews, so each piece of news is
  // delivered once.
  platform::FolderNews Take() override { return std::exchange(news, platform::FolderNews{}); }
};

class DumpWatchTest : public testing_support::ProgramTest {
 protected:
  // Builds Half-Life/cstrike in the temp dir and makes it both the current directory and the mod
  // directory, with a trailing backslash. It also puts a game window in the foreground and
  // switches the 500 ms check timer on.
  DumpWatchTest() {
    Use(calendar, pump, desktop, keyboard, mainWindow, logPane);
    fs::create_directories(root / "cstrike");
    fs::current_path(root / "cstrike");
    core::G().ModDir = (root / "cstrike").string() + "\\";
    core::G().OptDebug = true;
    desktop.topWindows["Half-Life"] = 0x77;
    desktop.foreground = 0x77;
    timers.tmrCondumpCheck.SetEnabled(true);
    // Clearing the poll variable here and in the destructor keeps a mode set by one test from
    // reaching the next.
    unsetenv(DumpPollVariable);
  }
  ~DumpWatchTest() override { unsetenv(DumpPollVariable); }

  void UseRealWatch() {
    // The real watch posts through messages, so a test must call Deliver before the program sees
    // the news.
    mainWindow.makeFolderWatch = [this] { return platform::StartFolderWatch(messages.Post()); };
  }
  // The scripted watch is made when the program starts its watch; scripted names it from then on.
  void UseScriptedWatch() {
    // refusing is copied when the program makes its watch, so a test must set it before
    // StartDumpWatch.
    mainWindow.makeFolderWatch = [this] {
      auto made = std::make_unique<ScriptedWatch>(&watchCalls);
      made->refusing = refusing;
      scripted = made.get();
      return std::unique_ptr<platform::FolderWatch>(std::move(made));
    };
  }
  // The posted message reaches the window, which takes the news.
  void Deliver() {
    // Fails the test if no message arrives within 10 s. Otherwise it lets the program take the
    // news, as the window would on the posted message.
    ASSERT_TRUE(messages.Next());
    OnDumpFolderChange();
  }
  // Binary mode keeps the "\r\n" endings exactly as the game writes them.
  void WriteFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string Out() { return dir.Read("Half-Life/cstrike/out.cfg"); }
  bool HasOut() { return dir.Has("Half-Life/cstrike/out.cfg"); }
  // Counts the log-pane lines that contain part, so tests can check that a debug line was written
  // exactly once.
  int DebugLinesWith(const std::string& part) {
    return static_cast<int>(std::count_if(logPane.lines.begin(), logPane.lines.end(), [&](const std::string& line) {
      return line.find(part) != std::string::npos;
    }));
  }

  fs::path root = dir.path() / "Half-Life";
  PostedMessages messages;
  std::vector<std::string> watchCalls;
  std::set<std::string> refusing;
  ScriptedWatch* scripted = nullptr;
};

TEST_F(DumpWatchTest, ADumpWrittenInTheModDirectoryIsTakenOnItsNotification) {
  UseRealWatch();
  StartDumpWatch();
  // watched holds paths relative to the mod directory, and "" is the mod directory itself.
  EXPECT_EQ(DW().watched, std::set<std::string>{""});
  WriteFile(root / "cstrike" / "condump000.txt", "zvtime\r\n");
  Deliver();
  EXPECT_FALSE(fs::exists(root / "cstrike" / "condump000.txt"));
  EXPECT_NE(Out().find("The Time"), std::string::npos);
  EXPECT_EQ(keyboard.keys, std::vector<std::uint8_t>{0x7B});
  // The timer stays on beside the watch, and a dump taken at once leaves no retry timer running.
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled()) << "the timer goes on beside the watch";
  EXPECT_FALSE(timers.tmrDumpRetry.enabled());
}

TEST_F(DumpWatchTest, ASiblingFolderMadeLaterIsWatched) {
  UseRealWatch();
  StartDumpWatch();
  // Creating the sibling is news about the parent folder, and the following Deliver makes the
  // program watch it as "..\\cstrike_hd".
  fs::create_directory(root / "cstrike_hd");
  Deliver();
  EXPECT_EQ(DW().watched, (std::set<std::string>{"", "..\\cstrike_hd"}));
  WriteFile(root / "cstrike_hd" / "condump000.txt", "zvtime\r\n");
  Deliver();
  EXPECT_FALSE(fs::exists(root / "cstrike_hd" / "condump000.txt"));
  EXPECT_NE(Out().find("The Time"), std::string::npos) << "the answer goes where exec finds it";
  // A sibling that goes is let go of.
  fs::remove(root / "cstrike_hd");
  Deliver();
  EXPECT_EQ(DW().watched, std::set<std::string>{""});
}

TEST_F(DumpWatchTest, ANewSiblingThatHoldsADumpAlreadyIsLookedInAtOnce) {
  UseScriptedWatch();
  StartDumpWatch();
  // folders = true reports a change among the parent's subfolders. The dump below was written
  // before the sibling's watch existed, so it would bring no notification of its own.
  scripted->news.folders = true;
  fs::create_directory(root / "cstrike_hd");
  WriteFile(root / "cstrike_hd" / "condump000.txt", "zvtime\r\n");  // before its watch began
  OnDumpFolderChange();
  EXPECT_NE(Out().find("The Time"), std::string::npos);
  // The parent ".." is watched for subfolders beginning "cstrike_", then the mod directory, then
  // the new sibling. The look that follows finds the dump already there.
  EXPECT_EQ(watchCalls, (std::vector<std::string>{"subfolders .. cstrike_", "file ", "file ..\\cstrike_hd"}));
}

TEST_F(DumpWatchTest, FoldersWithoutNotificationsAreLeftToTheTimerWithOneDebugLine) {
  fs::create_directory(root / "cstrike_addon");
  // Both an existing sibling and the parent refuse, so only the mod directory can be watched.
  refusing = {"..\\cstrike_addon", ".."};
  UseScriptedWatch();
  StartDumpWatch();
  EXPECT_EQ(DW().watched, std::set<std::string>{""});
  EXPECT_EQ(DebugLinesWith("No change notifications for ..\\cstrike_addon: the 500 ms poll looks for dumps there."), 1);
  EXPECT_EQ(DebugLinesWith("No change notifications for ..: the 500 ms poll finds dump folders made later."), 1);
  // Later news does not ask again, nor say it again.
  scripted->news.lost = true;
  OnDumpFolderChange();
  EXPECT_EQ(DebugLinesWith("No change notifications for ..\\cstrike_addon"), 1);
  EXPECT_EQ(DebugLinesWith("Change notifications were lost: looking at the dump folders once."), 1);
  // The timer finds a dump there as it always did.
  WriteFile(root / "cstrike_addon" / "condump000.txt", "zvtime\r\n");
  // The sibling without notifications is still served by the timer's own look.
  tmrCondumpCheckTimer();
  EXPECT_NE(Out().find("The Time"), std::string::npos);
}

TEST_F(DumpWatchTest, AnOverflowMeansOneLookNotALostDump) {
  UseScriptedWatch();
  StartDumpWatch();
  WriteFile(root / "cstrike" / "condump000.txt", "zvtime\r\n");
  // Notifications lost to an overflow still lead to one look, and that look takes the dump written
  // before it.
  scripted->news.lost = true;
  OnDumpFolderChange();
  EXPECT_NE(Out().find("The Time"), std::string::npos);
}

TEST_F(DumpWatchTest, AWatchThatEndsLeavesItsFolderToTheTimer) {
  UseScriptedWatch();
  StartDumpWatch();
  // ended lists the folders whose watch stopped. "" is the mod directory, which then leaves
  // watched and falls to the timer.
  scripted->news.ended = {""};
  OnDumpFolderChange();
  EXPECT_TRUE(DW().watched.empty());
  EXPECT_EQ(DebugLinesWith("Change notifications ended for the mod directory: the 500 ms poll looks for dumps there."),
            1);
  // "file " is the request for the mod directory. It appears once, from the start, so an ended
  // watch is not asked for again.
  EXPECT_EQ(std::count(watchCalls.begin(), watchCalls.end(), "file "), 1) << "not asked again while it exists";
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

TEST_F(DumpWatchTest, SwitchedOffForTestsAndBenchmarks) {
  // "timer" makes no watch at all, while "watch" makes DumpTimerServes false so that notifications
  // alone serve.
  setenv(DumpPollVariable, "timer", 1);
  UseScriptedWatch();
  StartDumpWatch();
  EXPECT_TRUE(watchCalls.empty()) << "no watch: the timer alone serves, as it did before";
  EXPECT_EQ(DW().watch, nullptr);
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
  StopDumpWatch();

  setenv(DumpPollVariable, "watch", 1);
  UseRealWatch();
  StartDumpWatch();
  EXPECT_FALSE(DumpTimerServes()) << "the notifications alone serve";
  // The test applies DumpTimerServes to the timer itself, as the program does when it starts.
  timers.tmrCondumpCheck.SetEnabled(DumpTimerServes());
  WriteFile(root / "cstrike" / "condump000.txt", "zvtime\r\n");
  Deliver();
  EXPECT_NE(Out().find("The Time"), std::string::npos);
  EXPECT_FALSE(timers.tmrCondumpCheck.enabled()) << "and the look does not switch it on";
}

TEST_F(DumpWatchTest, ADumpStillBeingWrittenIsRetriedUntilItIsWhole) {
  // The file is kept open and grows between looks, as a dump the game is still writing would.
  std::FILE* game = std::fopen((root / "cstrike" / "condump000.txt").c_str(), "wb");
  ASSERT_NE(game, nullptr);
  std::fputs("zvin\r\n", game);
  std::fflush(game);
  // The notice finds the dump still written, so nothing is taken yet and a retry series starts on
  // the 20 ms timer.
  DumpNoticed();
  EXPECT_TRUE(fs::exists(root / "cstrike" / "condump000.txt")) << "locked: not taken";
  EXPECT_FALSE(HasOut());
  EXPECT_TRUE(timers.tmrDumpRetry.enabled()) << "tried again at the latest 20 ms later";
  EXPECT_EQ(timers.tmrDumpRetry.interval(), 20u);
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
  std::fputs("zvtime\r\n", game);  // still growing
  std::fflush(game);
  // pump.tick is the tick the retry rule reads. Advancing it by 20 stands for one firing of the
  // retry timer.
  pump.tick += 20;
  tmrDumpRetryTimer();
  EXPECT_TRUE(fs::exists(root / "cstrike" / "condump000.txt"));
  EXPECT_TRUE(timers.tmrDumpRetry.enabled());
  std::fclose(game);
  pump.tick += 20;
  tmrDumpRetryTimer();
  EXPECT_FALSE(fs::exists(root / "cstrike" / "condump000.txt"));
  // The answer holds the time only if the line written after the first look was read as well.
  EXPECT_NE(Out().find("The Time"), std::string::npos) << "the whole dump was read: it ends in zvtime";
  EXPECT_FALSE(timers.tmrDumpRetry.enabled());
  EXPECT_FALSE(PS().retry.Running());
}

TEST_F(DumpWatchTest, RetriesEndAfterOneTimerPeriodAndTheTimerTakesOver) {
  std::FILE* game = std::fopen((root / "cstrike" / "condump000.txt").c_str(), "wb");
  ASSERT_NE(game, nullptr);
  std::fputs("zvtime\r\n", game);
  std::fflush(game);
  DumpNoticed();
  EXPECT_TRUE(timers.tmrDumpRetry.enabled());
  // A look 500 ticks after the notice is one full timer period, so the series ends even though the
  // dump is still open.
  pump.tick += 500;
  tmrDumpRetryTimer();
  EXPECT_FALSE(timers.tmrDumpRetry.enabled());
  // The timer's look still finds the dump held open, and it starts no new series.
  tmrCondumpCheckTimer();
  EXPECT_FALSE(timers.tmrDumpRetry.enabled()) << "the timer's own look starts no retries";
  std::fclose(game);
  tmrCondumpCheckTimer();
  EXPECT_NE(Out().find("The Time"), std::string::npos);
}

TEST_F(DumpWatchTest, WithoutTheGameNoRetryRuns) {
  std::FILE* game = std::fopen((root / "cstrike" / "condump000.txt").c_str(), "wb");
  ASSERT_NE(game, nullptr);
  DumpNoticed();
  EXPECT_TRUE(timers.tmrDumpRetry.enabled());
  // With no game window left, the retry's look stops the retry timer instead of trying again.
  desktop.topWindows.clear();
  tmrDumpRetryTimer();
  EXPECT_FALSE(timers.tmrDumpRetry.enabled());
  std::fclose(game);
}

TEST_F(DumpWatchTest, ANotificationWhileALookWorksIsServedAfterItNeverInside) {
  WriteFile(root / "cstrike" / "condump000.txt", "zvtime\r\n");
  int noticed = 0;
  std::size_t keysInside = 0;
  bool dumpLeftInside = false;
  // The hook runs while the first look handles window messages before pressing the key. Only its
  // first call writes a second dump and notices it.
  pump.onProcessMessages = [&] {
    // The settle wait before the key press handles window messages: the game's next dump arrives then.
    if (noticed++ > 0) return;
    WriteFile(root / "cstrike" / "condump000.txt", "zvtime\r\nzvtime\r\n");
    const std::size_t before = keyboard.keys.size();
    DumpNoticed();
    // A look entered here would take the new dump and press the key before the first look has pressed its.
    keysInside = keyboard.keys.size() - before;
    dumpLeftInside = fs::exists(root / "cstrike" / "condump000.txt");
  };
  // Both looks must press the key one after the other, and the nested notice must find the dump
  // still waiting. busy must be clear once both looks are done.
  DumpNoticed();
  EXPECT_EQ(keysInside, 0u) << "no look inside the running one";
  EXPECT_TRUE(dumpLeftInside) << "the new dump waits for the running look to end";
  EXPECT_EQ(keyboard.keys.size(), 2u) << "both dumps answered, one after the other";
  EXPECT_FALSE(fs::exists(root / "cstrike" / "condump000.txt"));
  EXPECT_FALSE(PS().busy);
  EXPECT_TRUE(timers.tmrCondumpCheck.enabled());
}

TEST_F(DumpWatchTest, NoticedWithoutADumpHandsNoIrcLinesOver) {
  // Queued IRC lines wait for the timer's look, because a notice that finds no dump writes no
  // answer file.
  irc::Relay().IrcQueue.push_back("echo \"[ZV] [IRC] <Bob> hi\"");
  DumpNoticed();
  EXPECT_FALSE(HasOut()) << "IRC lines keep the timer's pace";
  tmrCondumpCheckTimer();
  EXPECT_NE(Out().find("<Bob> hi"), std::string::npos);
}

TEST_F(DumpWatchTest, TheExitEndsTheWatch) {
  UseRealWatch();
  StartDumpWatch();
  StopDumpWatch();
  EXPECT_EQ(DW().watch, nullptr);
  EXPECT_TRUE(DW().watched.empty());
  // A message posted before the watch ended must find nothing to act on once StopDumpWatch has
  // cleared the watch.
  OnDumpFolderChange();  // a message posted before the end finds nothing to do
}

}  // namespace
}  // namespace console
