/*
 * Checks core::Delay against a fake message pump whose tick counter moves while the wait runs, so
 * the time waited is measured in fake ticks and messages are processed at least once, even for
 * zero.
 */
#include <gtest/gtest.h>

#include "core/runtime.h"
#include "support/fakes/fake_message_pump.h"

namespace core {
namespace {

// Delay reaches the system only through the message pump.
class DelayTest : public ::testing::Test {
 protected:
  DelayTest() { Install(&pump); }
  ~DelayTest() override { UninstallAll(); }
  testing_support::FakeMessagePump pump;
};

TEST_F(DelayTest, WaitsLongerThanAskedAndPumpsMessages) {
  pump.tick = 5000;
  Delay(500);
  // More than 500 ticks but at most 600: Delay overshoots by less than 100.
  EXPECT_GT(pump.tick - 5000, 500u);
  EXPECT_LE(pump.tick - 5000, 600u);
  EXPECT_GE(pump.processMessagesCount, 2);
}

TEST_F(DelayTest, ZeroStillHandlesMessagesOnce) {
  Delay(0);
  EXPECT_GE(pump.processMessagesCount, 1);
}

TEST_F(DelayTest, TickCounterWrapAroundDoesNoHarm) {
  pump.tick = 0xFFFFFF00u;
  Delay(1000);
  // Unsigned subtraction gives the ticks elapsed across the wrap, starting 256 ticks below it.
  const std::uint32_t waited = pump.tick - 0xFFFFFF00u;
  EXPECT_GT(waited, 1000u);
  EXPECT_LT(waited, 1100u);
}

}  // namespace
}  // namespace core
