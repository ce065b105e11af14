#include "console/dump_retry.h"

namespace console {

bool DumpRetry::After(TakeAttempt attempt, PollTrigger trigger, std::uint32_t now) {
  if (attempt != TakeAttempt::StillWritten || (trigger == PollTrigger::Timer && !since_)) {
    since_.reset();
    return false;
  }
  if (!since_) since_ = now;
  // Unsigned difference: the tick counter may wrap around meanwhile.
  if (now - *since_ < TimerMs) return true;
  since_.reset();
  return false;
}

}  // namespace console
