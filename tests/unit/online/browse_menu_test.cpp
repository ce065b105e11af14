// The Options menu's choice between the local banned list and the online search, and the registration.
#include "online/browse_menu.h"

#include "support/program_fixture.h"

namespace online {
namespace {

class BrowseMenuTest : public testing_support::ProgramTest {};

TEST_F(BrowseMenuTest, LiveWithCredentialsTurnsTheLocalListOff) {
  core::S().LiveName = "me";
  core::S().LivePass = "secret";
  mnuBrowseLiveClick(host);
  EXPECT_TRUE(core::S().BrowseLive);
  EXPECT_FALSE(core::S().BrowsePB);
  EXPECT_EQ(host.statusTexts[1], "Browse Blacklist-Network online search.");
  EXPECT_TRUE(host.regDialogs.empty());
  // The checked item chosen again turns its mode off.
  mnuBrowseLiveClick(host);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_EQ(host.statusTexts[1], "Browse .");
}

TEST_F(BrowseMenuTest, LiveWithoutPasswordAsksForCredentials) {
  core::S().LiveName = "me";
  mnuBrowseLiveClick(host);  // cancelled
  ASSERT_EQ(host.regDialogs.size(), 1u);
  EXPECT_EQ(host.regDialogs[0].name, "me");
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_TRUE(core::S().BrowsePB);
  EXPECT_EQ(core::S().LivePass, "");

  host.regAnswer = platform::Credentials{"you@example.org", "pw"};
  mnuBrowseLiveClick(host);
  EXPECT_TRUE(core::S().BrowseLive);
  EXPECT_FALSE(core::S().BrowsePB);
  EXPECT_EQ(core::S().LiveName, "you@example.org");
  EXPECT_EQ(core::S().LivePass, "pw");
}

TEST_F(BrowseMenuTest, CheckedLocalListChosenAgainTurnsBothOff) {
  mnuBrowsePBClick();
  EXPECT_FALSE(core::S().BrowsePB);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_EQ(host.statusTexts[1], "Browse .");
  core::S().BrowseLive = true;
  mnuBrowsePBClick();
  EXPECT_TRUE(core::S().BrowsePB);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_EQ(host.statusTexts[1], "Browse blacklist_banned.cfg.");
}

TEST_F(BrowseMenuTest, EnterRegistrationChangesNoModeAndRegisterOpensThePage) {
  host.regAnswer = platform::Credentials{"a", "b"};
  EXPECT_TRUE(mnuEnterRegClick(host));
  EXPECT_TRUE(core::S().BrowsePB);
  EXPECT_FALSE(core::S().BrowseLive);
  mnuRegisterClick(host);
  ASSERT_EQ(host.shellCalls.size(), 1u);
  EXPECT_EQ(host.shellCalls[0].verb, "open");
  EXPECT_EQ(host.shellCalls[0].file, "http://www.blacklist-network.net/index.php?aktion=toolreg");
}

}  // namespace
}  // namespace online
