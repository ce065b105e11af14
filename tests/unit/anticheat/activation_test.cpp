#include "anticheat/activation.h"

#include <gtest/gtest.h>

#include "core/settings.h"
#include "support/program_fixture.h"

namespace anticheat {
namespace {

using platform::MsgResult;
using platform::TimerId;

class ActivationTest : public testing_support::ProgramTest {
 protected:
};

TEST_F(ActivationTest, ConsentTextSeparatesLinesWithLfCr) {
  const std::string text = ConsentText;
  EXPECT_EQ(text.rfind("By activating the Zandrovel AntiCheat feature you\n\ragree", 0), 0u);
  EXPECT_NE(text.find("detection.\n\r\n\rIn order"), std::string::npos);
  const std::string last = "\n\ryou will have to click \"No\".";
  EXPECT_EQ(text.substr(text.size() - last.size()), last) << "no line break at the end";
}

TEST_F(ActivationTest, YesSwitchesOnWithConnectTimerAndCaption) {
  host.answers = {MsgResult::Yes};
  mnuZVACClick();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(host.messages[0].icon, platform::MsgIcon::Question);
  EXPECT_TRUE(core::S().ZVAC);
  EXPECT_TRUE(host.timers[TimerId::Connect].enabled);
  EXPECT_EQ(host.caption, "Zandrovel");
}

TEST_F(ActivationTest, NoLeavesItOff) {
  host.answers = {MsgResult::No};
  mnuZVACClick();
  EXPECT_FALSE(core::S().ZVAC);
  EXPECT_FALSE(timers.tmrConnect.enabled());
  EXPECT_EQ(host.caption, "Zandrovel - AntiCheat feature inactive (see menu \"Options\") !");
}

TEST_F(ActivationTest, SwitchingOffAsksNothingAndStopsBothTimers) {
  core::S().ZVAC = true;
  timers.tmrConnect.SetEnabled(true);
  timers.tmrScreen.SetEnabled(true);
  mnuZVACClick();
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(core::S().ZVAC);
  EXPECT_FALSE(host.timers[TimerId::Connect].enabled);
  EXPECT_FALSE(host.timers[TimerId::Screen].enabled);
  EXPECT_EQ(host.caption, "Zandrovel - AntiCheat feature inactive (see menu \"Options\") !");
}

}  // namespace
}  // namespace anticheat
