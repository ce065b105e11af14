// Folder watching natively, on inotify: one inotify instance read by the watch's thread, which sleeps in
// poll() until the system reports a change or the watch is ended.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <thread>

#include "platform/folder_news_box.h"

namespace platform {
namespace {

std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path.empty() ? "." : path;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class InotifyWatch : public FolderWatch {
 public:
  InotifyWatch(int notify, int stop, std::function<bool()> wake)
      : notify_(notify), stop_(stop), box_(std::move(wake)), thread_([this] { Run(); }) {}

  ~InotifyWatch() override {
    const std::uint64_t one = 1;
    if (write(stop_, &one, sizeof one) != sizeof one) {
      // An eventfd write fails only when its counter is full, which means a stop is pending already.
    }
    thread_.join();
    close(notify_);
    close(stop_);
  }

  bool WatchFile(const std::string& folder, const std::string& name) override {
    return Add(folder, Lower(name), false, IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
  }

  bool WatchSubfolders(const std::string& folder, const std::string& prefix) override {
    return Add(folder, Lower(prefix), true, IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
  }

  void Unwatch(const std::string& folder) override {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto at = watches_.begin(); at != watches_.end(); ++at)
      if (at->second.folder == folder) {
        inotify_rm_watch(notify_, at->first);  // its IN_IGNORED then names no known watch
        watches_.erase(at);
        return;
      }
  }

  FolderNews Take() override { return box_.Take(); }

 private:
  struct Watch {
    std::string folder;
    std::string match;  // the file name, or the sub-folders' prefix, in lower case
    bool subfolders;
  };

  bool Add(const std::string& folder, std::string match, bool subfolders, std::uint32_t mask) {
    std::lock_guard<std::mutex> lock(mutex_);
    const int wd = inotify_add_watch(notify_, Native(folder).c_str(), mask | IN_ONLYDIR | IN_MOVE_SELF);
    if (wd < 0) return false;
    watches_[wd] = Watch{folder, std::move(match), subfolders};
    return true;
  }

  void Run() {
    alignas(inotify_event) char buffer[16 * 1024];
    pollfd fds[2] = {{notify_, POLLIN, 0}, {stop_, POLLIN, 0}};
    for (;;) {
      if (poll(fds, 2, -1) < 0) continue;  // a signal: wait again
      if (fds[1].revents != 0) return;
      const ssize_t got = read(notify_, buffer, sizeof buffer);
      if (got <= 0) continue;
      FolderNews found;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        for (ssize_t at = 0; at < got;) {
          const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
          Note(*event, found);
          at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
      }
      box_.Post(found);
    }
  }

  // Adds what the event means to the news; the mutex is held.
  void Note(const inotify_event& event, FolderNews& news) {
    if (event.mask & IN_Q_OVERFLOW) {
      news.lost = true;
      return;
    }
    const auto found = watches_.find(event.wd);
    if (found == watches_.end()) return;
    const Watch& watch = found->second;
    if (event.mask & (IN_IGNORED | IN_MOVE_SELF)) {
      // The folder is gone or has moved away: what is watched under its name is a new folder, if any.
      news.ended.push_back(watch.folder);
      if (event.mask & IN_MOVE_SELF) inotify_rm_watch(notify_, event.wd);
      watches_.erase(found);
      return;
    }
    if (event.len == 0) return;
    const std::string name = Lower(event.name);
    const bool folder = (event.mask & IN_ISDIR) != 0;
    if (watch.subfolders && folder && name.rfind(watch.match, 0) == 0) news.folders = true;
    if (!watch.subfolders && !folder && name == watch.match) news.files = true;
  }

  int notify_;
  int stop_;
  FolderNewsBox box_;
  std::mutex mutex_;  // the watches
  std::map<int, Watch> watches_;
  std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace

std::unique_ptr<FolderWatch> StartFolderWatch(std::function<bool()> wake) {
  const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify < 0) return nullptr;
  const int stop = eventfd(0, EFD_CLOEXEC);
  if (stop < 0) {
    close(notify);
    return nullptr;
  }
  return std::make_unique<InotifyWatch>(notify, stop, std::move(wake));
}

}  // namespace platform
