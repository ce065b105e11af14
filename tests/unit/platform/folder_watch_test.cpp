// The folder watch natively (inotify), against real folders: what wakes it and what it reports.
#include "platform/folder_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Counts the watch's wake-ups, which come on its own thread, as the window's message queue would.
class Wakes {
 public:
  std::function<bool()> Callback() {
    return [this] {
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_;
      changed_.notify_all();
      return true;
    };
  }
  // Waits until there have been n wake-ups in all; a bound only, so that a missing one fails the test.
  bool WaitFor(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return count_ >= n; });
  }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

class FolderWatchTest : public ::testing::Test {
 protected:
  FolderWatchTest() {
    fs::create_directories(dir.path() / "Half-Life" / "cstrike");
    fs::current_path(dir.path() / "Half-Life" / "cstrike");
    watch = StartFolderWatch(wakes.Callback());
  }
  ~FolderWatchTest() override { watch.reset(); }

  // Something the watch must not report, then something it must: the news of the second wake-up shows
  // whether the first one counted.
  FolderNews NewsAfter(const std::function<void()>& ignored, const std::function<void()>& reported) {
    ignored();
    reported();
    EXPECT_TRUE(wakes.WaitFor(1));
    return watch->Take();
  }

  testing_support::TempDir dir;
  Wakes wakes;
  std::unique_ptr<FolderWatch> watch;
};

TEST_F(FolderWatchTest, AFileWrittenInTheFolderWakesTheWatchOnce) {
  ASSERT_NE(watch, nullptr);
  ASSERT_TRUE(watch->WatchFile("", "condump000.txt"));
  dir.Write("Half-Life/cstrike/hlsim.console.txt", "not watched");
  for (int i = 0; i < 3; ++i) dir.Write("Half-Life/cstrike/condump000.txt", "zvtime\r\n");
  ASSERT_TRUE(wakes.WaitFor(1));
  // Until the news is taken the window is not woken again, however many changes come.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(wakes.Count(), 1);
  const FolderNews news = watch->Take();
  EXPECT_TRUE(news.files);
  EXPECT_FALSE(news.folders);
  EXPECT_FALSE(news.lost);
  EXPECT_TRUE(news.ended.empty());
}

TEST_F(FolderWatchTest, NamesInAnyLetterCaseAndRenamesIntoTheFolderCount) {
  ASSERT_TRUE(watch->WatchFile("", "condump000.txt"));
  dir.Write("Half-Life/cstrike/CONDUMP000.TXT", "zvtime\r\n");
  ASSERT_TRUE(wakes.WaitFor(1));
  EXPECT_TRUE(watch->Take().files);
  dir.Write("Half-Life/elsewhere.txt", "zvtime\r\n");
  fs::rename(dir.path() / "Half-Life" / "elsewhere.txt", dir.path() / "Half-Life" / "cstrike" / "condump000.txt");
  ASSERT_TRUE(wakes.WaitFor(2));
  EXPECT_TRUE(watch->Take().files);
}

TEST_F(FolderWatchTest, OtherFilesAndTheDumpLeavingAreNoNews) {
  dir.Write("Half-Life/cstrike/condump000.txt", "zvtime\r\n");  // there before the watch
  ASSERT_TRUE(watch->WatchFile("", "condump000.txt"));
  ASSERT_TRUE(watch->WatchSubfolders("..", "cstrike_"));
  const FolderNews news = NewsAfter(
      [&] {
        dir.Write("Half-Life/cstrike/condump001.txt", "x");
        fs::rename(dir.path() / "Half-Life" / "cstrike" / "condump000.txt",
                   dir.path() / "Half-Life" / "cstrike" / "condump.tmp");
        fs::remove(dir.path() / "Half-Life" / "cstrike" / "condump.tmp");
      },
      [&] { fs::create_directory(dir.path() / "Half-Life" / "cstrike_hd"); });
  EXPECT_TRUE(news.folders);
  EXPECT_FALSE(news.files) << "taking the dump over is no news of a dump";
}

TEST_F(FolderWatchTest, SubfoldersWithThePrefixMadeOrRemovedAreReported) {
  ASSERT_TRUE(watch->WatchSubfolders("..", "cstrike_"));
  const FolderNews made = NewsAfter([&] { fs::create_directory(dir.path() / "Half-Life" / "valve"); },
                                    [&] { fs::create_directory(dir.path() / "Half-Life" / "cstrike_addon"); });
  EXPECT_TRUE(made.folders);
  EXPECT_FALSE(made.files);
  fs::remove(dir.path() / "Half-Life" / "cstrike_addon");
  ASSERT_TRUE(wakes.WaitFor(2));
  EXPECT_TRUE(watch->Take().folders);
}

TEST_F(FolderWatchTest, AFolderThatGoesEndsItsWatch) {
  fs::create_directory(dir.path() / "Half-Life" / "cstrike_hd");
  ASSERT_TRUE(watch->WatchFile("..\\cstrike_hd", "condump000.txt"));
  fs::remove(dir.path() / "Half-Life" / "cstrike_hd");
  ASSERT_TRUE(wakes.WaitFor(1));
  const FolderNews news = watch->Take();
  EXPECT_EQ(news.ended, std::vector<std::string>{"..\\cstrike_hd"});
  EXPECT_FALSE(news.files);
}

TEST_F(FolderWatchTest, UnwatchedAndMissingFolders) {
  EXPECT_FALSE(watch->WatchFile("..\\cstrike_missing", "condump000.txt"));
  ASSERT_TRUE(watch->WatchFile("", "condump000.txt"));
  ASSERT_TRUE(watch->WatchSubfolders("..", "cstrike_"));
  watch->Unwatch("");
  const FolderNews news = NewsAfter([&] { dir.Write("Half-Life/cstrike/condump000.txt", "zvtime\r\n"); },
                                    [&] { fs::create_directory(dir.path() / "Half-Life" / "cstrike_hd"); });
  EXPECT_FALSE(news.files);
  EXPECT_TRUE(news.folders);
  EXPECT_TRUE(news.ended.empty()) << "letting go of a folder is no end of its watch";
}

TEST_F(FolderWatchTest, AWakeThatCouldNotBeDeliveredIsTriedAgainOnTheNextChange) {
  int tries = 0;
  std::mutex mutex;
  std::condition_variable changed;
  watch = StartFolderWatch([&] {
    std::lock_guard<std::mutex> lock(mutex);
    ++tries;
    changed.notify_all();
    return tries > 1;  // the first post fails, as with a full message queue
  });
  ASSERT_TRUE(watch->WatchFile("", "condump000.txt"));
  auto waitTries = [&](int n) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return tries >= n; });
  };
  dir.Write("Half-Life/cstrike/condump000.txt", "zvtime\r\n");
  ASSERT_TRUE(waitTries(1));
  dir.Write("Half-Life/cstrike/condump000.txt", "zvtime\r\nzvtime\r\n");
  ASSERT_TRUE(waitTries(2));
  EXPECT_TRUE(watch->Take().files);
  watch.reset();  // joined here, while what its callback uses still exists
}

}  // namespace
}  // namespace platform
