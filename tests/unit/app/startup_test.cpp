#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "anticheat/activation.h"
#include "app/main_form.h"
#include "core/options.h"
#include "core/settings.h"
#include "core/version.h"
#include "support/program_fixture.h"
#include "support/update_key.h"

namespace app {
namespace {

using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;
using testing_support::FakeHost;

const char kQuestion[] = "AntiCheat feature is inactive. Activate ?";

class StartupTest : public testing_support::ProgramTest {
 protected:
  void SetUp() override { host.exePath = Win("Zandrovel.exe"); }
  // The temporary directory written the Windows way.
  std::string Win(const std::string& name) const { return dir.str() + "\\" + name; }
};

// The update check's timer fires while the start-up question is open: the check waits for the answer, so
// that the update question never stands over the AntiCheat one, and runs at the timer's next firing.
TEST_F(StartupTest, UpdateCheckWaitsUntilTheStartupQuestionIsAnswered) {
  dir.Write("config.cfg", "");
  setenv("ZANDROVEL_UPDATE_ADDRESS", "127.0.0.1:9", 1);  // nothing listens: the check fails at once
  const auto checked = [&] { return std::count(host.log.begin(), host.log.end(), "Checking for update ..."); };
  long duringQuestion = -1;
  bool pendingAfterQuestion = false;
  host.onMessageBox = [&] {
    host.FireTimer(platform::TimerId::UpdateCheck);
    duringQuestion = checked();
  };
  host.onMessageLoop = [&] {
    pendingAfterQuestion = host.timers[platform::TimerId::UpdateCheck].enabled;
    host.FireTimer(platform::TimerId::UpdateCheck);
  };
  RunProgram(host);
  unsetenv("ZANDROVEL_UPDATE_ADDRESS");

  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, kQuestion);
  EXPECT_EQ(duringQuestion, 0) << "no update check while the question waits";
  EXPECT_TRUE(pendingAfterQuestion) << "the check is still due after the answer";
  EXPECT_EQ(checked(), 1) << "the check ran once, after the question";
}

TEST_F(StartupTest, NormalRunAsksForAntiCheatRunsTheWindowAndSavesAtClose) {
  dir.Write("config.cfg", "");
  host.args = {"-debug"};
  const int code = RunProgram(host);

  EXPECT_EQ(code, 0);
  EXPECT_EQ(host.appTitle, "Zandrovel");
  EXPECT_EQ(host.existingMutexes.count("Zandrovel"), 1u);
  ASSERT_TRUE(host.mainWindowCreated);
  EXPECT_TRUE(host.mainWindowDestroyed);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, kQuestion);
  EXPECT_EQ(host.messages[0].caption, "Zandrovel");
  EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNoDefaultNo) << "Enter must answer No";
  EXPECT_EQ(host.messages[0].icon, MsgIcon::Question);
  ASSERT_FALSE(host.log.empty());
  EXPECT_EQ(host.log[0], "Initializing Zandrovel " + std::string(core::ProgramVersion) + " ...");
  EXPECT_EQ(host.caption, core::CaptionInactive);
  EXPECT_EQ(host.Key(core::SettingsKeyPath).size(), 31u);
  EXPECT_EQ(core::G().ArgLine, " -debug");
  EXPECT_TRUE(core::G().OptDebug);
  EXPECT_FALSE(host.priorityRaised);
  EXPECT_TRUE(host.shellCalls.empty());
}

TEST_F(StartupTest, YesToBothQuestionsActivatesAntiCheatAndStoresIt) {
  dir.Write("config.cfg", "");
  host.answers = {MsgResult::Yes, MsgResult::Yes};
  bool connectRunning = false;
  host.onMessageLoop = [&] { connectRunning = host.timers[platform::TimerId::Connect].enabled; };
  RunProgram(host);

  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[1].text, anticheat::ConsentText);
  EXPECT_TRUE(core::S().ZVAC);
  EXPECT_EQ(host.caption, core::CaptionActive);
  EXPECT_TRUE(connectRunning);
  EXPECT_EQ(host.Key(core::SettingsKeyPath).at("ZVAC").data[0], 1);
}

TEST_F(StartupTest, StoredAntiCheatAsksNothing) {
  dir.Write("config.cfg", "");
  host.Key(core::SettingsKeyPath)["ZVAC"] = FakeHost::Dword(1);
  RunProgram(host);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.caption, core::CaptionActive);
}

TEST_F(StartupTest, SecondInstanceEndsWith255AndShowsNothing) {
  dir.Write("config.cfg", "");
  host.existingMutexes = {"Zandrovel"};
  EXPECT_EQ(RunProgram(host), 255);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_FALSE(host.mainWindowCreated);
}

TEST_F(StartupTest, CloseRequestClosesTheRunningInstance) {
  host.topWindows["TfrmZV"] = 0x1234;
  host.existingMutexes = {"Zandrovel"};
  host.args = {"/CLOSE"};
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_EQ(host.closedWindows, std::vector<platform::WindowHandle>{0x1234});
  EXPECT_FALSE(host.mainWindowCreated);
}

TEST_F(StartupTest, CloseRequestTowardsAnInstanceWithHigherRightsSaysWhatToDo) {
  host.topWindows["TfrmZV"] = 0x1234;
  host.higherRights = {0x1234};
  host.args = {"-close"};
  EXPECT_EQ(RunProgram(host), 1) << "the instance runs on";
  EXPECT_TRUE(host.closedWindows.empty()) << "Windows would drop the request";
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, HigherRightsCloseMessage);
  EXPECT_EQ(host.messages[0].caption, "Zandrovel");
  EXPECT_FALSE(host.mainWindowCreated);
}

TEST_F(StartupTest, CloseRequestTowardsAnInstanceThatRunsOnSaysSoAndEndsWith1) {
  host.topWindows["TfrmZV"] = 0x1234;
  host.closeIgnored = true;
  host.args = {"-close"};
  EXPECT_EQ(RunProgram(host), 1);
  EXPECT_EQ(host.closedWindows, std::vector<platform::WindowHandle>{0x1234});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, StillRunningCloseMessage);
  EXPECT_FALSE(host.mainWindowCreated);
}

TEST_F(StartupTest, CloseRequestWithoutInstanceDoesNothing) {
  dir.Write("config.cfg", "");
  host.args = {"-close"};
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_TRUE(host.closedWindows.empty());
  EXPECT_TRUE(host.existingMutexes.empty()) << "no mutex is taken by a close request";
  EXPECT_FALSE(host.mainWindowCreated);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(StartupTest, NoModDirectoryShowsMessageAndStillStartsPendingUpdate) {
  testing_support::UpdateKey key;
  dir.Write("zvupdate.exe", "update");
  dir.Write("zvupdate.exe.sig", key.Sign("update"));
  std::filesystem::permissions(dir.path() / "zvupdate.exe", std::filesystem::perms::owner_read);
  host.args = {"-lowrate"};
  // The leftover update cannot be removed (read-only); after the bounded retries start-up goes on.
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_FALSE(host.mainWindowCreated);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0].text, "ERROR: Could not delete \"" + Win("zvupdate.exe") + "\" !");
  EXPECT_EQ(host.messages[1].text, "ERROR: \"" + dir.str() +
                                       "\\\" is no valid HL mod directory. Either install Zandrovel into an HL mod "
                                       "dir or start it with parameter -dir DIRNAME !");
  EXPECT_EQ(host.messages[1].caption, "Zandrovel");
  EXPECT_EQ(host.messages[1].buttons, MsgButtons::Ok);
  ASSERT_EQ(host.shellCalls.size(), 1u);
  EXPECT_EQ(host.shellCalls[0].verb, "open");
  EXPECT_EQ(host.shellCalls[0].file, Win("zvupdate.exe"));
  EXPECT_EQ(host.shellCalls[0].params, " -lowrate");
}

TEST_F(StartupTest, DirChangesToTheModDirectory) {
  std::filesystem::create_directory(dir.path() / "cstrike");
  dir.Write("cstrike/config.cfg", "");
  host.args = {"-DIR", Win("cstrike")};
  RunProgram(host);
  EXPECT_TRUE(host.mainWindowCreated);
  EXPECT_EQ(core::G().ModDir, Win("cstrike\\"));
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "cstrike");
}

TEST_F(StartupTest, MissingDirIsReportedAndTheCurrentDirectoryIsTested) {
  dir.Write("config.cfg", "");
  host.args = {"-dir", Win("nowhere")};
  RunProgram(host);
  ASSERT_GE(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "ERROR: Could not change to mod directory \"" + Win("nowhere\\") + "\" !");
  EXPECT_TRUE(host.mainWindowCreated) << "the unchanged current directory holds config.cfg";
}

TEST_F(StartupTest, HighRaisesPriority) {
  dir.Write("config.cfg", "");
  host.args = {"-high"};
  RunProgram(host);
  EXPECT_TRUE(host.priorityRaised);
}

TEST_F(StartupTest, LeftoverUpdateIsDeleted) {
  dir.Write("config.cfg", "");
  dir.Write("zvupdate.exe", "update");
  dir.Write("zvupdate.exe.sig", "signature");
  RunProgram(host);
  EXPECT_FALSE(dir.Has("zvupdate.exe"));
  EXPECT_FALSE(dir.Has("zvupdate.exe.sig"));
  EXPECT_TRUE(host.shellCalls.empty());
}

TEST_F(StartupTest, UpdateDownloadedDuringTheRunIsStartedAfterTheLoop) {
  testing_support::UpdateKey key;
  dir.Write("config.cfg", "");
  host.args = {"-dir", dir.str()};
  host.onMessageLoop = [&] {
    dir.Write("zvupdate.exe", "update");
    dir.Write("zvupdate.exe.sig", key.Sign("update"));
  };
  RunProgram(host);
  ASSERT_EQ(host.shellCalls.size(), 1u);
  EXPECT_EQ(host.shellCalls[0].file, Win("zvupdate.exe"));
  EXPECT_EQ(host.shellCalls[0].params, " -dir " + dir.str());
}

TEST_F(StartupTest, UpdateThatFailsItsSignatureIsNeverStarted) {
  testing_support::UpdateKey key;
  dir.Write("config.cfg", "");
  struct Case {
    const char* name;
    std::string program;
    std::optional<std::string> signature;
  };
  const Case cases[] = {
      {"Unsigned", "update", std::nullopt},
      {"ChangedByte", "updatf", key.Sign("update")},
      {"Truncated", "updat", key.Sign("update")},
      {"SignatureCut", "update", key.Sign("update").substr(0, 40)},
  };
  for (const Case& c : cases) {
    host.shellCalls.clear();
    host.existingMutexes.clear();
    host.onMessageLoop = [&] {
      dir.Write("zvupdate.exe", c.program);
      if (c.signature) dir.Write("zvupdate.exe.sig", *c.signature);
    };
    RunProgram(host);
    EXPECT_TRUE(host.shellCalls.empty()) << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe")) << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe.sig")) << c.name;
  }
}

TEST_F(StartupTest, UpdateProcessReplacesTheProgramAndStartsIt) {
  dir.Write("Zandrovel.exe", "old version");
  dir.Write("ZVUPDATE.EXE", "new version");
  host.exePath = Win("ZVUPDATE.EXE");
  host.args = {"-dir", "C:\\Games\\Half Life\\cstrike"};
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_EQ(dir.Read("Zandrovel.exe"), "new version");
  ASSERT_EQ(host.shellCalls.size(), 1u);
  EXPECT_EQ(host.shellCalls[0].verb, "open");
  EXPECT_EQ(host.shellCalls[0].file, Win("Zandrovel.exe"));
  EXPECT_EQ(host.shellCalls[0].params, " -dir \"C:\\Games\\Half Life\\cstrike\"");
  EXPECT_TRUE(host.existingMutexes.empty());
  EXPECT_FALSE(host.mainWindowCreated);
}

TEST_F(StartupTest, RestartAfterTheHandOverThatCannotBeStartedIsReported) {
  dir.Write("zvupdate.exe", "new version");
  host.exePath = Win("zvupdate.exe");
  host.shellFailure = "Access is denied.";
  EXPECT_EQ(RunProgram(host), 0);
  ASSERT_EQ(host.shellCalls.size(), 1u);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "ERROR while starting " + Win("Zandrovel.exe") + " ! (\"Access is denied.\")");
}

TEST_F(StartupTest, PendingUpdateThatCannotBeStartedIsReported) {
  testing_support::UpdateKey key;
  dir.Write("config.cfg", "");
  host.onMessageLoop = [&] {
    dir.Write("zvupdate.exe", "update");
    dir.Write("zvupdate.exe.sig", key.Sign("update"));
  };
  host.shellFailure = "Access is denied.";
  EXPECT_EQ(RunProgram(host), 0);
  ASSERT_EQ(host.messages.size(), 2u);  // the AntiCheat question, then the failure
  EXPECT_EQ(host.messages[1].text, "ERROR while starting " + Win("zvupdate.exe") + " ! (\"Access is denied.\")");
}

TEST_F(StartupTest, UpdateProcessGivesUpAfterTheRetryLimit) {
  std::filesystem::create_directory(dir.path() / "Zandrovel.exe");  // never replaceable
  dir.Write("zvupdate.exe", "new version");
  host.exePath = Win("zvupdate.exe");
  const std::uint32_t start = host.tick;
  EXPECT_EQ(RunProgram(host), 0);
  EXPECT_GE(host.tick - start, UpdateRetryLimitMs);
  EXPECT_LT(host.tick - start, UpdateRetryLimitMs + 2000);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "ERROR: Could not replace \"" + Win("Zandrovel.exe") +
                                       "\" with the update. Please close Zandrovel and start zvupdate.exe again !");
  EXPECT_TRUE(host.shellCalls.empty());
}

}  // namespace
}  // namespace app
