// The Options menu's choice between the local banned list and the online search, and the registration.
#include "online/browse_menu.h"

#include "support/program_fixture.h"

namespace online {
namespace {

class BrowseMenuTest : public testing_support::ProgramTest {
 protected:
  // The test reads shell calls, status texts and registration dialogs from these three fakes.
  BrowseMenuTest() { Use(shell, mainWindow, dialogs); }
};

// Name and password are both set before the click, so no registration dialog may open.
TEST_F(BrowseMenuTest, LiveWithCredentialsTurnsTheLocalListOff) {
  core::S().LiveName = "me";
  core::S().LivePass = "secret";
  mnuBrowseLiveClick();
  EXPECT_TRUE(core::S().BrowseLive);
  EXPECT_FALSE(core::S().BrowsePB);
  // Status pane 1 names the browse mode that is now active.
  EXPECT_EQ(mainWindow.statusTexts[1], "Browse Blacklist-Network online search.");
  EXPECT_TRUE(dialogs.regDialogs.empty());
  // The checked item chosen again turns its mode off.
  mnuBrowseLiveClick();
  // With both modes off, nothing stands between "Browse " and ".".
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_EQ(mainWindow.statusTexts[1], "Browse .");
}

TEST_F(BrowseMenuTest, LiveWithoutPasswordAsksForCredentials) {
  core::S().LiveName = "me";
  // No regAnswer is set yet, so the dialog counts as cancelled: the local list stays on and no
  // password is stored.
  mnuBrowseLiveClick();  // cancelled
  ASSERT_EQ(dialogs.regDialogs.size(), 1u);
  // The dialog opens filled with the stored name.
  EXPECT_EQ(dialogs.regDialogs[0].name, "me");
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_TRUE(core::S().BrowsePB);
  EXPECT_EQ(core::S().LivePass, "");

  // The next dialog returns these credentials, so they are stored and the click goes on to turn
  // the online search on.
  dialogs.regAnswer = platform::Credentials{"you@example.org", "pw"};
  mnuBrowseLiveClick();
  EXPECT_TRUE(core::S().BrowseLive);
  EXPECT_FALSE(core::S().BrowsePB);
  EXPECT_EQ(core::S().LiveName, "you@example.org");
  EXPECT_EQ(core::S().LivePass, "pw");
}

TEST_F(BrowseMenuTest, CheckedLocalListChosenAgainTurnsBothOff) {
  mnuBrowsePBClick();
  EXPECT_FALSE(core::S().BrowsePB);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_EQ(mainWindow.statusTexts[1], "Browse .");
  // With the online search on, choosing the local list switches to it, and the status text names
  // the file.
  core::S().BrowseLive = true;
  mnuBrowsePBClick();
  EXPECT_TRUE(core::S().BrowsePB);
  EXPECT_FALSE(core::S().BrowseLive);
  EXPECT_EQ(mainWindow.statusTexts[1], "Browse blacklist_banned.cfg.");
}

TEST_F(BrowseMenuTest, EnterRegistrationChangesNoModeAndRegisterOpensThePage) {
  dialogs.regAnswer = platform::Credentials{"a", "b"};
  // mnuEnterRegClick returns true when the dialog gives credentials, and it leaves the default
  // modes as they are.
  EXPECT_TRUE(mnuEnterRegClick());
  EXPECT_TRUE(core::S().BrowsePB);
  EXPECT_FALSE(core::S().BrowseLive);
  // Register opens the page through the shell with the "open" verb.
  mnuRegisterClick();
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].verb, "open");
  EXPECT_EQ(shell.shellCalls[0].file, "http://www.blacklist-network.net/index.php?aktion=toolreg");
}

}  // namespace
}  // namespace online
