/*
 * Runs one thread in Run that takes jobs from the front of jobs_, does each one without holding
 * mutex_, and appends its outcome to outcomes_ for the window thread to collect with Take. Queue,
 * Busy, Take and Stop run on other threads and share jobs_, running_, outcomes_ and stopping_
 * through mutex_, with wake_ waking Run. A fetch is a conditional GET whose body is read through
 * ReadBanList before the copy is written, and the state only after it. Stop sets stopping_, which
 * the HTTP client's stopWhen also reads, then closes the client and joins.
 */
#include "checks/ban_list_worker.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "platform/files.h"

namespace checks {
namespace {

namespace files = platform::files;

// Shared const ownership lets the outcome and the window thread's copy hold one index without
// copying it.
std::shared_ptr<const BanListIndex> Shared(BanListIndex index) {
  return std::make_shared<const BanListIndex>(std::move(index));
}

// A validator from a peer goes back into a request line: only printable ASCII is kept as one.
std::string Validator(const std::string& value) {
  // Only bytes 0x20 to 0x7E and at most 512 of them pass; a value holding a line break comes back
  // "", so no header is sent for it.
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  return plain && value.size() <= 512 ? value : "";
}

}  // namespace

BanListWorker::BanListWorker(std::string folder, std::function<std::int64_t()> now)
    : folder_(std::move(folder)),
      now_(now ? std::move(now) : [] { return static_cast<std::int64_t>(std::time(nullptr)); }) {
  // The client's stop test reads stopping_ under the same mutex, so Stop can end a request in
  // progress.
  http_.stopWhen = [this] {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
  };
  // Started last, after http_ is set up; thread_ is also the last member, so every member it uses
  // is built first.
  thread_ = std::thread([this] { Run(); });
}

BanListWorker::~BanListWorker() { Stop(); }

void BanListWorker::Queue(const BanListJob& job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    // Duplicates are judged by kind and address only: a second Fetch of an address already waiting
    // is dropped even if its wantCopy differs, while a Load and a Fetch of it both stay.
    const bool waiting = std::any_of(jobs_.begin(), jobs_.end(), [&](const BanListJob& known) {
      return known.kind == job.kind && known.address == job.address;
    });
    if (waiting) return;
    jobs_.push_back(job);
  }
  // Notified after the lock is released, so Run wakes without blocking on the mutex again.
  wake_.notify_one();
}

std::vector<BanListOutcome> BanListWorker::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Hands over every outcome and leaves the box empty, so each outcome is taken once.
  return std::exchange(outcomes_, {});
}

bool BanListWorker::Busy(const std::string& address) {
  std::lock_guard<std::mutex> lock(mutex_);
  // running_ keeps the job under way counted, since it has already left jobs_.
  return running_ == address ||
         std::any_of(jobs_.begin(), jobs_.end(), [&](const BanListJob& job) { return job.address == address; });
}

void BanListWorker::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Waiting jobs are dropped, so Run ends at its next check instead of working through them.
    jobs_.clear();
  }
  wake_.notify_one();
  // Outside the lock: closing ends a request that Run is waiting on without holding mutex_.
  http_.Close();
  if (thread_.joinable()) thread_.join();
}

void BanListWorker::Run() {
  for (;;) {
    BanListJob job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The predicate guards against spurious wakeups and lets Stop end the wait.
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set before the lock is released, so Busy sees no gap between leaving the queue and
      // running.
      running_ = job.address;
    }
    BanListOutcome outcome = Do(job);
    std::lock_guard<std::mutex> lock(mutex_);
    running_.clear();
    // An outcome that ends after Stop is dropped, as is any Stopped one, so Take never returns
    // either.
    if (stopping_) return;
    if (outcome.kind != BanListOutcome::Kind::Stopped) outcomes_.push_back(std::move(outcome));
  }
}

BanListOutcome BanListWorker::Do(const BanListJob& job) {
  switch (job.kind) {
    case BanListJob::Kind::Load:
      return Load(job.address);
    case BanListJob::Kind::Fetch:
      return Fetch(job);
    case BanListJob::Kind::Forget:
      return Forget(job.address);
  }
  // Reached only for a kind outside the enum; the default outcome is Failed.
  return {};
}

BanListOutcome BanListWorker::Load(const std::string& address) {
  BanListOutcome outcome;
  outcome.address = address;
  outcome.kind = BanListOutcome::Kind::NoCopy;
  // The state is read even without a copy, so NoCopy still carries the last error and time.
  outcome.stored = ReadBanListState(folder_, address).value_or(EmptyBanListState(address));
  const auto copy = files::ReadAll(BanListCopyPath(folder_, address));
  if (!copy) return outcome;
  BanListRead read = ReadBanList(*copy);
  // A copy was checked before it was put in place; one that no longer reads was changed by someone else.
  if (read.problem != BanListProblem::None) return outcome;
  outcome.kind = BanListOutcome::Kind::Loaded;
  outcome.index = Shared(std::move(read.index));
  return outcome;
}

BanListOutcome BanListWorker::Fetch(const BanListJob& job) {
  BanListOutcome outcome;
  outcome.address = job.address;
  // The state comes from disk, not from the window thread, so the worker never shares it across
  // threads.
  BanListStored stored = ReadBanListState(folder_, job.address).value_or(EmptyBanListState(job.address));
  const std::string copyPath = BanListCopyPath(folder_, job.address);
  // Only existence is tested: a copy that no longer reads still sends validators.
  const bool haveCopy = files::Exists(copyPath);

  online::HttpRequest request;
  request.url = job.address;
  request.maxBodyBytes = kMaxBanListBytes;
  // Validators only for a copy that is there: without one, a 304 would leave the list without entries.
  if (haveCopy) {
    if (const std::string etag = Validator(stored.etag); !etag.empty()) request.headers.push_back({"If-None-Match", etag});
    if (const std::string since = Validator(stored.lastModified); !since.empty())
      request.headers.push_back({"If-Modified-Since", since});
  }
  // Fills the debug detail of this fetch's own outcome.
  http_.onTlsDetail = [&outcome](const std::string& detail) { outcome.debugDetail = detail; };

  // Records a failure in the state on disk while leaving the copy and validators alone, so the
  // next fetch is still conditional; e.g. TooLarge stores "Larger than 64 MiB." as lastError while
  // outcome.error stays "".
  const auto fail = [&](const std::string& error, BanListProblem problem) {
    outcome.kind = BanListOutcome::Kind::Failed;
    outcome.error = error;
    outcome.problem = problem;
    stored.lastError = problem == BanListProblem::NotAList   ? "Not a ban list."
                       : problem == BanListProblem::TooLarge ? "Larger than 64 MiB."
                                                             : error;
    WriteBanListState(folder_, stored);
    outcome.stored = stored;
    return outcome;
  };

  online::HttpAnswer answer;
  try {
    answer = http_.Request(request);
  } catch (const online::HttpStopped&) {
    // Nothing is written when stopping: the state stays as it was.
    outcome.kind = BanListOutcome::Kind::Stopped;
    return outcome;
  } catch (const online::HttpTooLarge&) {
    return fail("", BanListProblem::TooLarge);
  } catch (const online::HttpError& error) {
    return fail(error.what(), BanListProblem::None);
  }

  // A 304 against a copy refreshes only the time and clears the error; the copy is read again only
  // when the window thread holds no index.
  if (answer.status == 304 && haveCopy) {
    stored.updated = now_();
    stored.lastError.clear();
    WriteBanListState(folder_, stored);
    outcome.kind = BanListOutcome::Kind::NotModified;
    outcome.stored = stored;
    if (job.wantCopy) {
      const BanListOutcome loaded = Load(job.address);
      outcome.index = loaded.index;
    }
    return outcome;
  }
  // A 304 when no copy exists is a failure, since there is nothing to keep.
  if (answer.status == 304) return fail("HTTP 304 without a copy to keep.", BanListProblem::None);

  // The whole body is read before anything is written, so an answer that is not a list never
  // replaces the copy.
  BanListRead read = ReadBanList(answer.body);
  if (read.problem != BanListProblem::None) return fail("", read.problem);
  // The copy first: state that names validators of a copy not written would keep the old copy for ever.
  if (!files::MakeFolders(folder_) || !files::ReplaceAll(copyPath, answer.body))
    return fail(BanListWriteFailed, BanListProblem::None);
  // Validators come from this answer, replacing the old ones.
  stored.etag = online::HeaderValue(answer.headers, "etag");
  stored.lastModified = online::HeaderValue(answer.headers, "last-modified");
  stored.updated = now_();
  stored.lastError.clear();
  // Replaced even by "", so a line list that replaces a JSON list drops the old title.
  stored.fileTitle = read.fileTitle;
  WriteBanListState(folder_, stored);
  outcome.kind = BanListOutcome::Kind::Updated;
  outcome.stored = stored;
  outcome.index = Shared(std::move(read.index));
  return outcome;
}

BanListOutcome BanListWorker::Forget(const std::string& address) {
  // Copy and state are both deleted; the outcome does not depend on either result.
  files::Delete(BanListCopyPath(folder_, address));
  files::Delete(BanListStatePath(folder_, address));
  BanListOutcome outcome;
  outcome.kind = BanListOutcome::Kind::Forgotten;
  outcome.address = address;
  // Only the address is set, the rest staying at their defaults.
  outcome.stored.address = address;
  return outcome;
}

}  // namespace checks
