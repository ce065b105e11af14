// The one worker thread of the ban lists by address: it reads their copies, fetches them (a conditional
// GET), checks what arrived, writes a good copy beside the old one and puts it in place whole, and leaves
// each outcome in a box that the window thread empties. Nothing here touches the window, the log pane or
// the settings: the window thread never waits for it, and a check uses the copies it holds meanwhile.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "checks/ban_list_index.h"
#include "checks/ban_list_reader.h"
#include "checks/ban_list_store.h"
#include "online/http_client.h"

namespace checks {

struct BanListJob {
  enum class Kind {
    Load,    // read the copy on disk, if there is one
    Fetch,   // ask the address for a newer copy
    Forget,  // delete the copy and its state (the list was removed)
  };
  Kind kind = Kind::Fetch;
  std::string address;
  bool wantCopy = false;  // Fetch: the window thread holds no copy, so a 304 reads the one on disk
};

struct BanListOutcome {
  enum class Kind {
    Loaded,       // the copy on disk, read (index set)
    NoCopy,       // Load: there is none, or it could not be read
    Updated,      // a new copy, in place (index set)
    NotModified,  // the address answered 304: the copy stays (index set when wantCopy)
    Failed,       // the copy stays as it was; error and problem say why
    Forgotten,
    Stopped,      // the program closes: nothing was changed
  };
  Kind kind = Kind::Failed;
  std::string address;
  std::shared_ptr<const BanListIndex> index;
  BanListStored stored;  // the state after the job
  BanListProblem problem = BanListProblem::None;
  std::string error;        // Failed: the client's text, or the copy's write failure
  std::string debugDetail;  // the system's reason of a failed TLS handshake, for the -debug line
};

// The text of a copy that could not be put in place (a full disk, a locked file).
inline constexpr const char* BanListWriteFailed = "The copy could not be written.";

class BanListWorker {
 public:
  // folder: where the copies live; now: the wall clock, seconds since 1970.
  explicit BanListWorker(std::string folder, std::function<std::int64_t()> now = nullptr);
  ~BanListWorker();
  BanListWorker(const BanListWorker&) = delete;
  BanListWorker& operator=(const BanListWorker&) = delete;

  // Adds a job at the end; the same job already waiting is not added twice.
  void Queue(const BanListJob& job);
  // The outcomes since the last take, in the order the jobs ended.
  std::vector<BanListOutcome> Take();
  // True while a job of the address waits or runs.
  bool Busy(const std::string& address);
  // Ends a running request at once, drops the waiting jobs and joins the thread. Safe to call twice.
  void Stop();
  // The worker's own client, for its limits (tests shorten them); set before the first job.
  online::HttpClient& Http() { return http_; }

 private:
  void Run();
  BanListOutcome Do(const BanListJob& job);
  BanListOutcome Load(const std::string& address);
  BanListOutcome Fetch(const BanListJob& job);
  BanListOutcome Forget(const std::string& address);

  const std::string folder_;
  std::function<std::int64_t()> now_;
  online::HttpClient http_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<BanListJob> jobs_;
  std::string running_;  // the address of the running job
  std::vector<BanListOutcome> outcomes_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything it uses is there
};

}  // namespace checks
