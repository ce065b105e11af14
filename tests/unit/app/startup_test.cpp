/*
 * Runs the whole program start through RunProgram against the fake platform of ProgramTest. Each
 * test checks what one start path leaves behind: message boxes, log lines, stored settings,
 * mutexes, shell calls, window state and exit code. Tests shape a run by writing files into the
 * temporary directory and by setting process arguments, existing mutexes and box answers. Hooks
 * can also run code while a message box is open or when the message loop starts. The paths covered
 * are a normal start, a second instance, a restart, close requests, a missing mod directory, and
 * the update hand-over with its signature check and retry limit.
 */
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
using testing_support::FakeUserStore;

// This is the exact text of the first start-up box, which several tests compare against.
const char kQuestion[] = "AntiCheat feature is inactive. Activate ?";

class StartupTest : public testing_support::ProgramTest {
 protected:
  // Use installs the fakes this fixture needs; shell and boxes record program starts and message
  // boxes.
  StartupTest() { Use(process, pump, desktop, shell, store, mainWindow, logPane, menus, tray, boxes, screen); }
  // The program sees itself as Zandrovel.exe, not as the update process; the update-process tests
  // set zvupdate.exe instead.
  void SetUp() override { process.exePath = Win("Zandrovel.exe"); }
  // The temporary directory written the Windows way.
  std::string Win(const std::string& name) const { return dir.str() + "\\" + name; }
};

// The update check's timer fires while the start-up question is open: the check waits for the answer, so
// that the update question never stands over the AntiCheat one, and runs at the timer's next firing.
TEST_F(StartupTest, UpdateCheckWaitsUntilTheStartupQuestionIsAnswered) {
  dir.Write("config.cfg", "");
  setenv("ZANDROVEL_UPDATE_ADDRESS", "127.0.0.1:9", 1);  // nothing listens: the check fails at once
  const auto checked = [&] {
    return std::count(logPane.lines.begin(), logPane.lines.end(), "Checking for update ...");
  };
  // -1 means the box hook never ran. 0 after the run means the timer fired during the question,
  // but no check started.
  long duringQuestion = -1;
  bool pendingAfterQuestion = false;
  // This runs while the AntiCheat box is open, so the timer fires inside the question.
  boxes.onMessageBox = [&] {
    mainWindow.FireTimer(platform::TimerId::UpdateCheck);
    duringQuestion = checked();
  };
  // This runs as the message loop starts, after the question. It records whether the timer is
  // still enabled, then fires it once more.
  mainWindow.onMessageLoop = [&] {
    pendingAfterQuestion = mainWindow.timers[platform::TimerId::UpdateCheck].enabled;
    mainWindow.FireTimer(platform::TimerId::UpdateCheck);
  };
  RunProgram();
  // The environment is shared by the whole test process, so leaving the variable set would reach
  // later tests.
  unsetenv("ZANDROVEL_UPDATE_ADDRESS");

  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, kQuestion);
  EXPECT_EQ(duringQuestion, 0) << "no update check while the question waits";
  EXPECT_TRUE(pendingAfterQuestion) << "the check is still due after the answer";
  // There is exactly one check, from the firing in the loop; the firing during the question added
  // none.
  EXPECT_EQ(checked(), 1) << "the check ran once, after the question";
}

TEST_F(StartupTest, NormalRunAsksForAntiCheatRunsTheWindowAndSavesAtClose) {
  dir.Write("config.cfg", "");
  process.args = {"-debug"};
  const int code = RunProgram();

  EXPECT_EQ(code, 0);
  EXPECT_EQ(process.appTitle, "Zandrovel");
  EXPECT_EQ(process.existingMutexes.count("Zandrovel"), 1u);
  ASSERT_TRUE(mainWindow.mainWindowCreated);
  EXPECT_TRUE(mainWindow.mainWindowDestroyed);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, kQuestion);
  EXPECT_EQ(boxes.messages[0].caption, "Zandrovel");
  // The No button is the default, so pressing Enter declines activation.
  EXPECT_EQ(boxes.messages[0].buttons, MsgButtons::YesNoDefaultNo) << "Enter must answer No";
  EXPECT_EQ(boxes.messages[0].icon, MsgIcon::Question);
  ASSERT_FALSE(logPane.lines.empty());
  EXPECT_EQ(logPane.lines[0], "Initializing Zandrovel " + std::string(core::ProgramVersion) + " ...");
  EXPECT_EQ(mainWindow.caption, core::CaptionInactive);
  // Saving at close writes every setting to the store, 34 values, LastModDir excepted.
  EXPECT_EQ(store.Key(core::SettingsKeyPath).size(), 34u) << "every value but LastModDir";
  // Each argument is kept with a leading blank, so {"-debug"} becomes " -debug".
  EXPECT_EQ(core::G().ArgLine, " -debug");
  EXPECT_TRUE(core::G().OptDebug);
  EXPECT_FALSE(process.priorityRaised);
  EXPECT_TRUE(shell.shellCalls.empty());
}

TEST_F(StartupTest, YesToBothQuestionsActivatesAntiCheatAndStoresIt) {
  dir.Write("config.cfg", "");
  // The first Yes answers kQuestion and the second answers the consent text, which activates
  // AntiCheat.
  boxes.answers = {MsgResult::Yes, MsgResult::Yes};
  bool connectRunning = false;
  // The Connect timer's state is sampled when the loop starts, after activation.
  mainWindow.onMessageLoop = [&] { connectRunning = mainWindow.timers[platform::TimerId::Connect].enabled; };
  RunProgram();

  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[1].text, anticheat::ConsentText);
  EXPECT_TRUE(core::S().ZVAC);
  EXPECT_EQ(mainWindow.caption, core::CaptionActive);
  EXPECT_TRUE(connectRunning);
  // The stored ZVAC value's first byte is 1.
  EXPECT_EQ(store.Key(core::SettingsKeyPath).at("ZVAC").data[0], 1);
}

TEST_F(StartupTest, StoredAntiCheatAsksNothing) {
  dir.Write("config.cfg", "");
  // A stored ZVAC of 1 skips both questions and gives the active caption at once.
  store.Key(core::SettingsKeyPath)["ZVAC"] = FakeUserStore::Dword(1);
  RunProgram();
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_EQ(mainWindow.caption, core::CaptionActive);
}

// The player looks for the program he started before: it comes to the front, and this start ends at once.
TEST_F(StartupTest, SecondInstanceBringsTheFirstForwardAndEndsWith255) {
  dir.Write("config.cfg", "");
  // An existing mutex named Zandrovel stands for a running instance.
  process.existingMutexes = {"Zandrovel"};
  EXPECT_EQ(RunProgram(), 255);
  EXPECT_EQ(desktop.broughtForward, std::vector<std::string>{"Zandrovel"});
  // A single wait with timeout 0: the held mutex is only tested, never waited for.
  EXPECT_EQ(process.mutexWaits, std::vector<std::uint32_t>{0}) << "a start of the player's does not wait";
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_FALSE(mainWindow.mainWindowCreated);
}

// Started by an instance that restarts the program: the mutex it gives up is waited for, not given up on.
TEST_F(StartupTest, ARestartWaitsForTheMutexAndHandsNoRestartOn) {
  dir.Write("config.cfg", "");
  process.existingMutexes = {"Zandrovel"};
  // releasedOnWait makes the wait succeed, as if the old instance had ended.
  process.releasedOnWait = {"Zandrovel"};
  process.args = {"-debug", "-restart"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(process.mutexWaits, std::vector<std::uint32_t>{RestartMutexWaitMs});
  EXPECT_TRUE(desktop.broughtForward.empty());
  EXPECT_TRUE(mainWindow.mainWindowCreated);
  // -restart is dropped from ArgLine, so a later update start is not taken for a restart.
  EXPECT_EQ(core::G().ArgLine, " -debug") << "an update started later does not wait as a restart";
}

TEST_F(StartupTest, CloseRequestClosesTheRunningInstance) {
  // A top-level window of class TfrmZV with handle 0x1234 stands for the running instance's main
  // window.
  desktop.topWindows["TfrmZV"] = 0x1234;
  process.existingMutexes = {"Zandrovel"};
  // This test uses "/CLOSE" and a later one uses "-close", so both forms and either case are
  // accepted.
  process.args = {"/CLOSE"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(desktop.closedWindows, std::vector<platform::WindowHandle>{0x1234});
  EXPECT_FALSE(mainWindow.mainWindowCreated);
}

TEST_F(StartupTest, CloseRequestTowardsAnInstanceWithHigherRightsSaysWhatToDo) {
  desktop.topWindows["TfrmZV"] = 0x1234;
  // higherRights marks the window as owned by a process with higher rights than this one.
  desktop.higherRights = {0x1234};
  process.args = {"-close"};
  // Exit code 1 reports that the running instance was not closed.
  EXPECT_EQ(RunProgram(), 1) << "the instance runs on";
  EXPECT_TRUE(desktop.closedWindows.empty()) << "Windows would drop the request";
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, HigherRightsCloseMessage);
  EXPECT_EQ(boxes.messages[0].caption, "Zandrovel");
  EXPECT_FALSE(mainWindow.mainWindowCreated);
}

TEST_F(StartupTest, CloseRequestTowardsAnInstanceThatRunsOnSaysSoAndEndsWith1) {
  desktop.topWindows["TfrmZV"] = 0x1234;
  // The close request is sent, as closedWindows shows, but the window stays open.
  desktop.closeIgnored = true;
  process.args = {"-close"};
  EXPECT_EQ(RunProgram(), 1);
  EXPECT_EQ(desktop.closedWindows, std::vector<platform::WindowHandle>{0x1234});
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, StillRunningCloseMessage);
  EXPECT_FALSE(mainWindow.mainWindowCreated);
}

// With no running instance, the close request ends with 0 and starts nothing.
TEST_F(StartupTest, CloseRequestWithoutInstanceDoesNothing) {
  dir.Write("config.cfg", "");
  process.args = {"-close"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(desktop.closedWindows.empty());
  EXPECT_TRUE(process.existingMutexes.empty()) << "no mutex is taken by a close request";
  EXPECT_FALSE(mainWindow.mainWindowCreated);
  EXPECT_TRUE(boxes.messages.empty());
}

// No config.cfg is written, so the directory is no valid mod directory. A signed update is left
// from before.
TEST_F(StartupTest, NoModDirectoryShowsMessageAndStillStartsPendingUpdate) {
  testing_support::UpdateKey key;
  dir.Write("zvupdate.exe", "update");
  dir.Write("zvupdate.exe.sig", key.Sign("update"));
  // With read-only permission the leftover update cannot be deleted.
  std::filesystem::permissions(dir.path() / "zvupdate.exe", std::filesystem::perms::owner_read);
  process.args = {"-lowrate"};
  // The leftover update cannot be removed (read-only); after the bounded retries start-up goes on.
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_FALSE(mainWindow.mainWindowCreated);
  ASSERT_EQ(boxes.messages.size(), 2u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR: Could not delete \"" + Win("zvupdate.exe") + "\" !");
  EXPECT_EQ(boxes.messages[1].text, "ERROR: \"" + dir.str() +
                                        "\\\" is no valid HL mod directory. Either install Zandrovel into an HL mod "
                                        "dir or start it with parameter -dir DIRNAME !");
  EXPECT_EQ(boxes.messages[1].caption, "Zandrovel");
  EXPECT_EQ(boxes.messages[1].buttons, MsgButtons::Ok);
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].verb, "open");
  EXPECT_EQ(shell.shellCalls[0].file, Win("zvupdate.exe"));
  // The pending update is still started, with the program's own arguments passed on.
  EXPECT_EQ(shell.shellCalls[0].params, " -lowrate");
}

// An upper-case -DIR is accepted, and ModDir gets a trailing backslash.
TEST_F(StartupTest, DirChangesToTheModDirectory) {
  std::filesystem::create_directory(dir.path() / "cstrike");
  dir.Write("cstrike/config.cfg", "");
  process.args = {"-DIR", Win("cstrike")};
  RunProgram();
  EXPECT_TRUE(mainWindow.mainWindowCreated);
  EXPECT_EQ(core::G().ModDir, Win("cstrike\\"));
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "cstrike");
}

TEST_F(StartupTest, MissingDirIsReportedAndTheCurrentDirectoryIsTested) {
  dir.Write("config.cfg", "");
  process.args = {"-dir", Win("nowhere")};
  RunProgram();
  ASSERT_GE(boxes.messages.size(), 1u);
  // The reported path has a backslash appended. Start-up then tests the unchanged current
  // directory, which holds config.cfg.
  EXPECT_EQ(boxes.messages[0].text, "ERROR: Could not change to mod directory \"" + Win("nowhere\\") + "\" !");
  EXPECT_TRUE(mainWindow.mainWindowCreated) << "the unchanged current directory holds config.cfg";
}

TEST_F(StartupTest, HighRaisesPriority) {
  dir.Write("config.cfg", "");
  process.args = {"-high"};
  RunProgram();
  EXPECT_TRUE(process.priorityRaised);
}

// Update files already present at start are deleted, not started.
TEST_F(StartupTest, LeftoverUpdateIsDeleted) {
  dir.Write("config.cfg", "");
  dir.Write("zvupdate.exe", "update");
  dir.Write("zvupdate.exe.sig", "signature");
  RunProgram();
  EXPECT_FALSE(dir.Has("zvupdate.exe"));
  EXPECT_FALSE(dir.Has("zvupdate.exe.sig"));
  EXPECT_TRUE(shell.shellCalls.empty());
}

// The update appears during the run, so it is started after the loop, with the same arguments.
TEST_F(StartupTest, UpdateDownloadedDuringTheRunIsStartedAfterTheLoop) {
  testing_support::UpdateKey key;
  dir.Write("config.cfg", "");
  process.args = {"-dir", dir.str()};
  mainWindow.onMessageLoop = [&] {
    dir.Write("zvupdate.exe", "update");
    dir.Write("zvupdate.exe.sig", key.Sign("update"));
  };
  RunProgram();
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].file, Win("zvupdate.exe"));
  EXPECT_EQ(shell.shellCalls[0].params, " -dir " + dir.str());
}

// The cases are: no signature, one changed byte, a shortened program, and a signature cut to 40
// characters. None may start, and both files must be gone afterwards.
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
    shell.shellCalls.clear();
    // The fake keeps the mutex from the previous run; clearing it stops the next run from seeing a
    // second instance.
    process.existingMutexes.clear();
    mainWindow.onMessageLoop = [&] {
      dir.Write("zvupdate.exe", c.program);
      if (c.signature) dir.Write("zvupdate.exe.sig", *c.signature);
    };
    RunProgram();
    EXPECT_TRUE(shell.shellCalls.empty()) << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe")) << c.name;
    EXPECT_FALSE(dir.Has("zvupdate.exe.sig")) << c.name;
  }
}

// Started as ZVUPDATE.EXE, the program runs as the update process. It copies itself over
// Zandrovel.exe and starts that copy; an argument with blanks is passed on in quotes. It takes no
// mutex and opens no window.
TEST_F(StartupTest, UpdateProcessReplacesTheProgramAndStartsIt) {
  dir.Write("Zandrovel.exe", "old version");
  dir.Write("ZVUPDATE.EXE", "new version");
  process.exePath = Win("ZVUPDATE.EXE");
  process.args = {"-dir", "C:\\Games\\Half Life\\cstrike"};
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(dir.Read("Zandrovel.exe"), "new version");
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  EXPECT_EQ(shell.shellCalls[0].verb, "open");
  EXPECT_EQ(shell.shellCalls[0].file, Win("Zandrovel.exe"));
  EXPECT_EQ(shell.shellCalls[0].params, " -dir \"C:\\Games\\Half Life\\cstrike\"");
  EXPECT_TRUE(process.existingMutexes.empty());
  EXPECT_FALSE(mainWindow.mainWindowCreated);
}

TEST_F(StartupTest, RestartAfterTheHandOverThatCannotBeStartedIsReported) {
  dir.Write("zvupdate.exe", "new version");
  process.exePath = Win("zvupdate.exe");
  // Every shell start fails with this text, which the message quotes.
  shell.shellFailure = "Access is denied.";
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(shell.shellCalls.size(), 1u);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR while starting " + Win("Zandrovel.exe") + " ! (\"Access is denied.\")");
}

TEST_F(StartupTest, PendingUpdateThatCannotBeStartedIsReported) {
  testing_support::UpdateKey key;
  dir.Write("config.cfg", "");
  mainWindow.onMessageLoop = [&] {
    dir.Write("zvupdate.exe", "update");
    dir.Write("zvupdate.exe.sig", key.Sign("update"));
  };
  shell.shellFailure = "Access is denied.";
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(boxes.messages.size(), 2u);  // the AntiCheat question, then the failure
  EXPECT_EQ(boxes.messages[1].text, "ERROR while starting " + Win("zvupdate.exe") + " ! (\"Access is denied.\")");
}

TEST_F(StartupTest, UpdateProcessGivesUpAfterTheRetryLimit) {
  // A directory named Zandrovel.exe can never be replaced by the file, so every retry fails.
  std::filesystem::create_directory(dir.path() / "Zandrovel.exe");  // never replaceable
  dir.Write("zvupdate.exe", "new version");
  process.exePath = Win("zvupdate.exe");
  // pump.tick is the fake clock. The elapsed time shows the retries stopped at UpdateRetryLimitMs,
  // with less than 2000 ms of overshoot.
  const std::uint32_t start = pump.tick;
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_GE(pump.tick - start, UpdateRetryLimitMs);
  EXPECT_LT(pump.tick - start, UpdateRetryLimitMs + 2000);
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, "ERROR: Could not replace \"" + Win("Zandrovel.exe") +
                                        "\" with the update. Please close Zandrovel and start zvupdate.exe again !");
  EXPECT_TRUE(shell.shellCalls.empty());
}

}  // namespace
}  // namespace app
