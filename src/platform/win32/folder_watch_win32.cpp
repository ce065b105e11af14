// Folder watching on Windows: ReadDirectoryChangesW with overlapped reads, all issued, completed and
// cancelled by the watch's own thread (a read belongs to the thread that issued it). The window thread
// hands its requests over and waits for their answer; the watch's thread never waits for the window
// thread, so the two cannot block each other.
//
// What the documented contract asks for:
// - the buffer is DWORD aligned and at most 64 KB (larger fails with ERROR_INVALID_PARAMETER on a network
//   share);
// - a read that completes with zero bytes, or with ERROR_NOTIFY_ENUM_DIR, has lost its changes (the
//   system's buffer overflowed): the folders are looked at once, and the watch goes on;
// - a folder whose file system or network redirector gives no notifications fails the first read (for
//   example with ERROR_INVALID_FUNCTION): that folder is not watched;
// - a name may come as the file's short (8.3) name; such a name counts as the watched one.
#include <windows.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/folder_news_box.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace {

using platform::win32::Wide;

constexpr DWORD kBufferBytes = 64 * 1024;
// WaitForMultipleObjects takes 64 handles; two are the watch's own.
constexpr std::size_t kMostFolders = MAXIMUM_WAIT_OBJECTS - 2;

std::wstring Lower(std::wstring text) {
  if (!text.empty()) CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

struct Folder {
  std::string path;
  std::wstring match;  // the file name, or the sub-folders' prefix, in lower case
  bool subfolders = false;
  HANDLE handle = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped{};
  std::vector<DWORD> buffer = std::vector<DWORD>(kBufferBytes / sizeof(DWORD));
  bool reading = false;  // a read has been issued and has not completed

  ~Folder() {
    if (handle != INVALID_HANDLE_VALUE) {
      if (reading) {
        // The read must be over before its buffer and OVERLAPPED go.
        CancelIo(handle);
        DWORD bytes = 0;
        GetOverlappedResult(handle, &overlapped, &bytes, TRUE);
      }
      CloseHandle(handle);
    }
    if (overlapped.hEvent != nullptr) CloseHandle(overlapped.hEvent);
  }

  DWORD Filter() const {
    return subfolders ? FILE_NOTIFY_CHANGE_DIR_NAME
                      : FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE;
  }

  bool Read() {
    reading =
        ReadDirectoryChangesW(handle, buffer.data(), kBufferBytes, FALSE, Filter(), nullptr, &overlapped, nullptr) != 0;
    return reading;
  }

  bool Open() {
    handle = CreateFileW(Wide(path.empty() ? "." : path).c_str(), FILE_LIST_DIRECTORY,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return handle != INVALID_HANDLE_VALUE && overlapped.hEvent != nullptr && Read();
  }

  bool Matches(const FILE_NOTIFY_INFORMATION& info) const {
    if (subfolders) {
      // Made, removed or renamed either way: the set of sub-folders has changed.
      return Lower(std::wstring(info.FileName, info.FileNameLength / sizeof(WCHAR))).rfind(match, 0) == 0;
    }
    if (info.Action != FILE_ACTION_ADDED && info.Action != FILE_ACTION_MODIFIED &&
        info.Action != FILE_ACTION_RENAMED_NEW_NAME)
      return false;
    const std::wstring name = Lower(std::wstring(info.FileName, info.FileNameLength / sizeof(WCHAR)));
    return name == match || name.find(L'~') != std::wstring::npos;
  }
};

class Win32Watch : public FolderWatch {
 public:
  explicit Win32Watch(std::function<bool()> wake)
      : stop_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
        request_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
        box_(std::move(wake)),
        thread_([this] { Run(); }) {}

  ~Win32Watch() override {
    SetEvent(stop_);
    thread_.join();
    CloseHandle(stop_);
    CloseHandle(request_);
  }

  bool WatchFile(const std::string& folder, const std::string& name) override {
    return Ask(Request{Request::Add, folder, Lower(Wide(name)), false});
  }

  bool WatchSubfolders(const std::string& folder, const std::string& prefix) override {
    return Ask(Request{Request::Add, folder, Lower(Wide(prefix)), true});
  }

  void Unwatch(const std::string& folder) override { Ask(Request{Request::Remove, folder, L"", false}); }

  FolderNews Take() override { return box_.Take(); }

 private:
  struct Request {
    enum Kind { Add, Remove } kind;
    std::string folder;
    std::wstring match;
    bool subfolders;
    bool done = false;
    bool result = false;
  };

  // Hands the request to the watch's thread and waits for its answer.
  bool Ask(Request request) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_) return false;
    requests_.push_back(&request);
    SetEvent(request_);
    answered_.wait(lock, [&] { return request.done; });
    return request.result;
  }

  void Run() {
    for (;;) {
      std::vector<HANDLE> waits{stop_, request_};
      for (const auto& folder : folders_) waits.push_back(folder->overlapped.hEvent);
      const DWORD got = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
      if (got == WAIT_OBJECT_0 || got == WAIT_FAILED) break;
      if (got == WAIT_OBJECT_0 + 1) {
        Serve();
      } else if (got > WAIT_OBJECT_0 + 1 && got < WAIT_OBJECT_0 + waits.size()) {
        Complete(got - WAIT_OBJECT_0 - 2);
      }
    }
    folders_.clear();  // cancels and waits for every read, on the thread that issued them
    // A request that came with the stop still gets its answer.
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    for (Request* request : requests_) request->done = true;
    requests_.clear();
    answered_.notify_all();
  }

  void Serve() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Request* request : requests_) {
      if (request->kind == Request::Add) {
        request->result = Add(*request);
      } else {
        for (auto at = folders_.begin(); at != folders_.end(); ++at)
          if ((*at)->path == request->folder) {
            folders_.erase(at);
            break;
          }
      }
      request->done = true;
    }
    requests_.clear();
    answered_.notify_all();
  }

  bool Add(const Request& request) {
    if (folders_.size() >= kMostFolders) return false;
    auto folder = std::make_unique<Folder>();
    folder->path = request.folder;
    folder->match = request.match;
    folder->subfolders = request.subfolders;
    if (!folder->Open()) return false;
    folders_.push_back(std::move(folder));
    return true;
  }

  // The read of the folder has completed: its changes go into the news, and the next read is issued.
  void Complete(std::size_t index) {
    Folder& folder = *folders_[index];
    DWORD bytes = 0;
    const bool ok = GetOverlappedResult(folder.handle, &folder.overlapped, &bytes, FALSE) != 0;
    const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
    if (!ok && error == ERROR_IO_INCOMPLETE) return;  // not over yet after all
    folder.reading = false;
    ResetEvent(folder.overlapped.hEvent);
    FolderNews found;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!ok && error != ERROR_NOTIFY_ENUM_DIR) {
        // Deleted, unmounted, or the share went away: the timer alone serves this folder now.
        found.ended.push_back(folder.path);
      } else if (!ok || bytes == 0) {
        found.lost = true;
      } else {
        Note(folder, bytes, found);
      }
      const bool goesOn = (ok || error == ERROR_NOTIFY_ENUM_DIR) && folder.Read();
      if (!goesOn) {
        if (ok || error == ERROR_NOTIFY_ENUM_DIR) found.ended.push_back(folder.path);
        folders_.erase(folders_.begin() + static_cast<std::ptrdiff_t>(index));
      }
    }
    box_.Post(found);
  }

  // Walks the FILE_NOTIFY_INFORMATION records of a completed read; the mutex is held.
  void Note(const Folder& folder, DWORD bytes, FolderNews& news) {
    const auto* base = reinterpret_cast<const BYTE*>(folder.buffer.data());
    constexpr DWORD kHead = offsetof(FILE_NOTIFY_INFORMATION, FileName);
    for (DWORD at = 0; at + kHead <= bytes;) {
      const auto& info = *reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(base + at);
      if (at + kHead + info.FileNameLength > bytes) break;
      if (folder.Matches(info)) (folder.subfolders ? news.folders : news.files) = true;
      if (info.NextEntryOffset == 0) break;
      at += info.NextEntryOffset;
    }
  }

  HANDLE stop_;
  HANDLE request_;
  FolderNewsBox box_;
  std::mutex mutex_;  // the requests and the folder list
  std::condition_variable answered_;
  std::deque<Request*> requests_;
  std::vector<std::unique_ptr<Folder>> folders_;  // the watch's thread alone touches these
  bool stopped_ = false;  // the thread has ended: requests are refused
  std::thread thread_;    // last: it starts once everything it uses is there
};

}  // namespace

std::unique_ptr<FolderWatch> StartFolderWatch(std::function<bool()> wake) {
  return std::make_unique<Win32Watch>(std::move(wake));
}

}  // namespace platform
