#include <gtest/gtest.h>

#include "core/runtime.h"
#include "support/fake_host.h"

namespace core {
namespace {

TEST(DelayTest, WaitsLongerThanAskedAndPumpsMessages) {
  testing_support::FakeHost host;
  SetHost(&host);
  host.tick = 5000;
  Delay(500);
  EXPECT_GT(host.tick - 5000, 500u);
  EXPECT_LE(host.tick - 5000, 600u);
  EXPECT_GE(host.processMessagesCount, 2);
}

TEST(DelayTest, ZeroStillHandlesMessagesOnce) {
  testing_support::FakeHost host;
  SetHost(&host);
  Delay(0);
  EXPECT_GE(host.processMessagesCount, 1);
}

TEST(DelayTest, TickCounterWrapAroundDoesNoHarm) {
  testing_support::FakeHost host;
  SetHost(&host);
  host.tick = 0xFFFFFF00u;
  Delay(1000);
  const std::uint32_t waited = host.tick - 0xFFFFFF00u;
  EXPECT_GT(waited, 1000u);
  EXPECT_LT(waited, 1100u);
}

}  // namespace
}  // namespace core
