// When the poller tries again to take over a dump that the game was still writing.
//
// A dump noticed the moment it appears is often still open in the game: the take-over then fails. The
// poller tries again on the next notification, and at the latest RetryMs later, for one period of the poll
// timer; after that the timer alone serves, as it always did. The timer's own look starts no such series.
#pragma once

#include <cstdint>
#include <optional>

namespace console {

// How one look for a dump ended.
enum class TakeAttempt {
  Taken,         // the dump was taken over and read
  StillWritten,  // the game still writes it (or holds it): not taken, not read
  NoDump,        // there was none
  Failed,        // it could not be taken for another reason; the timer tries again as before
};

// What started the look.
enum class PollTrigger { Timer, Notice, Retry };

class DumpRetry {
 public:
  static constexpr std::uint32_t RetryMs = 20;
  static constexpr std::uint32_t TimerMs = 500;  // the poll timer's period: after it the timer takes over

  // The look ended so at tick now: true when another look is due RetryMs later.
  bool After(TakeAttempt attempt, PollTrigger trigger, std::uint32_t now);
  // A series of retries is under way.
  bool Running() const { return since_.has_value(); }
  void Reset() { since_.reset(); }

 private:
  std::optional<std::uint32_t> since_;  // the tick of the first look of the series that found it written
};

}  // namespace console
