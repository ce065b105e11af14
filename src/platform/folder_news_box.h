// Folder platform: the news a folder watch's thread gathers for the window thread, and the one wake-up per
// batch of it. Both watches (ReadDirectoryChangesW, inotify) post what they found here; the window thread
// takes it all at once.
#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "platform/folder_watch.h"

namespace platform {

class FolderNewsBox {
 public:
  explicit FolderNewsBox(std::function<bool()> wake) : wake_(std::move(wake)) {}

  // Adds what the watch's thread found. The window thread is woken when there is news and it has not been
  // woken since it last took the news; a wake that could not be delivered is tried again at the next post.
  void Post(const FolderNews& found) {
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      news_.files = news_.files || found.files;
      news_.folders = news_.folders || found.folders;
      news_.lost = news_.lost || found.lost;
      news_.ended.insert(news_.ended.end(), found.ended.begin(), found.ended.end());
      wake = news_.Any() && !woken_;
      woken_ = woken_ || wake;
    }
    if (wake && !wake_()) {
      std::lock_guard<std::mutex> lock(mutex_);
      woken_ = false;
    }
  }

  // Everything since the last take; the next news wakes the window thread again.
  FolderNews Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    FolderNews news = std::move(news_);
    news_ = FolderNews{};
    woken_ = false;
    return news;
  }

 private:
  std::function<bool()> wake_;
  std::mutex mutex_;
  FolderNews news_;
  bool woken_ = false;  // the window thread has been woken and has not taken the news yet
};

}  // namespace platform
