/*
 * Checks the rule that decides whether a dump the game is still writing gets another look 20 ms
 * later. Each case feeds one fresh DumpRetry a series of looks, each made of the attempt's
 * outcome, what triggered the look and the tick, and checks After's answer and Running() after
 * every look. A notice that finds the dump still written starts a series. Further notices and
 * retries keep it going until a look comes 500 ticks or more after it began. A timer look never
 * starts a series, and a dump that is taken, gone or failed ends it.
 */
#include "console/dump_retry.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

// One look at the dump, with the answer the rule must give right after it.
struct Look {
  TakeAttempt attempt;
  PollTrigger trigger;
  // Tick counts are unsigned 32-bit, so the time since the series began is a wrapping difference.
  // For example, 0x00000004 - 0xFFFFFFF0 is 20, which keeps the series, and 0x000001F0 -
  // 0xFFFFFFF0 is 512, which ends it.
  std::uint32_t at;    // tick
  bool retryExpected;  // another look due 20 ms later
};

// A named scenario whose looks must all be replayed on the same DumpRetry, in order.
struct RetryCase {
  const char* name;
  std::vector<Look> looks;
};

// Each case is a series of looks at one dump, in order, with what the rule answers after each.
const RetryCase kCases[] = {
    {"a dump taken at once needs no retry", {{TakeAttempt::Taken, PollTrigger::Notice, 1000, false}}},
    {"a locked dump is tried again until it is taken",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 1000, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 1020, true},
      {TakeAttempt::Taken, PollTrigger::Retry, 1040, false}}},
    {"a growing dump's next notification tries at once and keeps the series",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 1000, true},
      {TakeAttempt::StillWritten, PollTrigger::Notice, 1005, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 1025, true},
      {TakeAttempt::Taken, PollTrigger::Notice, 1030, false}}},
    {"after one period of the timer the timer alone serves",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 1000, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 1480, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 1500, false},
      {TakeAttempt::StillWritten, PollTrigger::Timer, 1900, false},
      {TakeAttempt::Taken, PollTrigger::Timer, 2400, false}}},
    {"the timer's own look starts no series", {{TakeAttempt::StillWritten, PollTrigger::Timer, 1000, false}}},
    {"the timer's look inside a series neither ends nor restarts it",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 1000, true},
      {TakeAttempt::StillWritten, PollTrigger::Timer, 1200, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 1499, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 1519, false}}},
    {"a dump renamed away meanwhile ends the series",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 1000, true},
      {TakeAttempt::NoDump, PollTrigger::Retry, 1020, false},
      {TakeAttempt::StillWritten, PollTrigger::Notice, 1700, true}}},
    {"a take-over that fails for another reason is left to the timer",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 1000, true},
      {TakeAttempt::Failed, PollTrigger::Retry, 1020, false}}},
    {"the tick counter's wrap-around does no harm",
     {{TakeAttempt::StillWritten, PollTrigger::Notice, 0xFFFFFFF0u, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 0x00000004u, true},
      {TakeAttempt::StillWritten, PollTrigger::Retry, 0x000001F0u, false}}},
};

// Each case gets its own DumpRetry, so no case sees a series left running by the one before it.
TEST(DumpRetryTest, RetriesWhileTheDumpIsStillWrittenForOneTimerPeriod) {
  for (const RetryCase& c : kCases) {
    DumpRetry retry;
    for (std::size_t i = 0; i < c.looks.size(); ++i) {
      const Look& look = c.looks[i];
      // After returns whether a retry is due, and Running must say the same thing at once. In the
      // timer-period case, 1480 is 480 ticks after 1000 and still retries, while 1500 is 500 ticks
      // after and stops.
      EXPECT_EQ(retry.After(look.attempt, look.trigger, look.at), look.retryExpected) << c.name << ", look " << i;
      EXPECT_EQ(retry.Running(), look.retryExpected) << c.name << ", look " << i;
    }
  }
}

}  // namespace
}  // namespace console
