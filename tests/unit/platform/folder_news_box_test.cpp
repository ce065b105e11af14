// The box between a folder watch's thread and the window thread: one wake-up per batch of news, however
// many posts the batch holds, the news gathered whole until it is taken, and a wake-up that could not be
// delivered tried again at the next post.
#include "platform/folder_news_box.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

FolderNews Files() { return FolderNews{true, false, false, {}}; }
FolderNews Folders() { return FolderNews{false, true, false, {}}; }
FolderNews Ended(const std::string& folder) { return FolderNews{false, false, false, {folder}}; }

TEST(FolderNewsBoxTest, OneWakeUpPerBatchUntilItIsTaken) {
  int wakes = 0;
  FolderNewsBox box([&] {
    ++wakes;
    return true;
  });
  box.Post(Files());
  box.Post(Folders());
  box.Post(Ended("a"));
  box.Post(Files());
  EXPECT_EQ(wakes, 1) << "four posts before the take are one batch";

  const FolderNews news = box.Take();
  EXPECT_TRUE(news.files);
  EXPECT_TRUE(news.folders);
  EXPECT_FALSE(news.lost);
  EXPECT_EQ(news.ended, std::vector<std::string>{"a"});

  EXPECT_FALSE(box.Take().Any()) << "taken news is gone";
  box.Post(Ended("b"));
  box.Post(Ended("c"));
  EXPECT_EQ(wakes, 2) << "the next batch wakes the window thread again, once";
  EXPECT_EQ(box.Take().ended, (std::vector<std::string>{"b", "c"}));
}

TEST(FolderNewsBoxTest, NothingFoundWakesNobody) {
  int wakes = 0;
  FolderNewsBox box([&] {
    ++wakes;
    return true;
  });
  box.Post(FolderNews{});
  EXPECT_EQ(wakes, 0);
  box.Post(Files());
  EXPECT_EQ(wakes, 1);
}

TEST(FolderNewsBoxTest, AWakeUpThatWasNotDeliveredIsTriedAgainAtTheNextPost) {
  std::vector<bool> answers = {false, true};
  int wakes = 0;
  FolderNewsBox box([&] { return answers.at(static_cast<std::size_t>(wakes++)); });
  box.Post(Files());
  EXPECT_EQ(wakes, 1);
  box.Post(Folders());
  EXPECT_EQ(wakes, 2) << "the first wake-up was lost";
  box.Post(Files());
  EXPECT_EQ(wakes, 2) << "the second arrived";
  const FolderNews news = box.Take();
  EXPECT_TRUE(news.files);
  EXPECT_TRUE(news.folders);
}

}  // namespace
}  // namespace platform
