#include "core/lifecycle.h"

#include <utility>

namespace core {
namespace {

struct Lifecycle {
  bool closing = false;
  bool sessionEnding = false;
  bool cleanupRun = false;
  std::function<void()> cleanup;
};

Lifecycle& L() {
  static Lifecycle life;
  return life;
}

}  // namespace

bool Closing() { return L().closing; }
void BeginClosing() { L().closing = true; }

bool SessionEnding() { return L().sessionEnding; }
void BeginSessionEnd() {
  L().sessionEnding = true;
  L().closing = true;
}

void SetStopCleanup(std::function<void()> cleanup) { L().cleanup = std::move(cleanup); }

void RunStopCleanup() {
  Lifecycle& life = L();
  // A stop inside the cleanup (a second failure while putting files back) must not run it again.
  if (life.cleanupRun || !life.cleanup) return;
  life.cleanupRun = true;
  life.cleanup();
}

void ResetLifecycle() { L() = Lifecycle{}; }

}  // namespace core
