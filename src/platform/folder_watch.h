// Folder watching: the system tells the program the moment a file in a folder changes, so that it need not
// look again and again. One thread of the watch waits for the system's notifications and only wakes the
// window thread (the wake callback, which the main window turns into a posted message); the window thread then
// takes what has happened and decides what to do. On Windows the watch is ReadDirectoryChangesW, natively
// inotify. Paths are UTF-8, relative to the current directory or absolute, as in files.h.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What has happened since the window thread last looked. Names are not handed over: whoever is woken looks
// at the folders itself, so a change reported twice or lost in an overflow does no harm.
struct FolderNews {
  bool files = false;              // a watched file name was created, written or renamed into its folder
  bool folders = false;            // a sub-folder with the watched prefix was made, renamed or removed
  bool lost = false;               // the system dropped changes (its buffer overflowed): look at every folder once
  std::vector<std::string> ended;  // folders whose watch has ended (deleted, unmounted, failed); as added

  bool Any() const { return files || folders || lost || !ended.empty(); }
};

class FolderWatch {
 public:
  // Ends the watch's thread and waits for it: nothing is woken after the destructor has returned.
  virtual ~FolderWatch() = default;

  // Reports the file name (any letter case) created, written or renamed into the folder. False when the
  // system gives no notifications for that folder (a network share that refuses them, a missing folder).
  virtual bool WatchFile(const std::string& folder, const std::string& name) = 0;
  // Reports sub-folders of the folder whose names begin with the prefix (any letter case) being made,
  // renamed or removed. False as for WatchFile.
  virtual bool WatchSubfolders(const std::string& folder, const std::string& prefix) = 0;
  // Stops watching the folder (as it was added); nothing when it is not watched.
  virtual void Unwatch(const std::string& folder) = 0;

  // What has happened since the last call; the watch wakes the window thread again on the next change.
  virtual FolderNews Take() = 0;
};

// A watch with its own thread, which calls wake (on that thread) whenever news has arrived that was not
// taken yet: once per batch, not once per change. wake returns false when the window thread could not be
// told (its message queue is full); the next change tries again. Nullptr when the system has no
// notifications to give.
std::unique_ptr<FolderWatch> StartFolderWatch(std::function<bool()> wake);

}  // namespace platform
