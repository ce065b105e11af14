// A test that runs program code in a fresh temporary mod directory, with every piece of process-wide state
// reset. The fakes of every platform interface are at hand, but none is installed (only the timers switch
// theirs in the fake main window): a test installs with Use the fakes of the interfaces its code touches,
// and the program stops with the name of any other it reaches.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "anticheat/anticheat_state.h"
#include "checks/auto_report.h"
#include "checks/check_state.h"
#include "checks/listed_accounts.h"
#include "checks/marks.h"
#include "console/auto_check.h"
#include "console/dump_watch.h"
#include "console/poller.h"
#include "core/lifecycle.h"
#include "core/main_window.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/system.h"
#include "game/autoexec.h"
#include "game/game_state.h"
#include "irc/irc_relay.h"
#include "support/fakes/fake_calendar.h"
#include "support/fakes/fake_desktop.h"
#include "support/fakes/fake_dialogs.h"
#include "support/fakes/fake_keyboard.h"
#include "support/fakes/fake_log_pane.h"
#include "support/fakes/fake_main_window.h"
#include "support/fakes/fake_menus.h"
#include "support/fakes/fake_message_boxes.h"
#include "support/fakes/fake_message_pump.h"
#include "support/fakes/fake_process.h"
#include "support/fakes/fake_screen.h"
#include "support/fakes/fake_shell.h"
#include "support/fakes/fake_tray.h"
#include "support/fakes/fake_user_store.h"
#include "support/temp_dir.h"

namespace testing_support {

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    core::ResetLifecycle();
    game::ForgetAdaptedFiles();
    core::G() = core::Options{};
    core::S() = core::Settings{};
    checks::C() = checks::CheckState{};
    checks::MS() = checks::MarksState{};
    checks::ForgetBannedListIndex();
    anticheat::ForgetAnnouncedServer();
    game::GS() = game::GameState{};
    irc::Relay().IrcQueue = {"developer 1", "echo"};
    core::UninstallAll();
    for (Journaled* fake : std::initializer_list<Journaled*>{&store, &mainWindow, &tray, &boxes, &dialogs})
      fake->journal = &journal;
    core::Timers() = core::MainTimers{};
    core::Timers().Attach(&mainWindow);
    console::PS() = console::PollerState{};
    console::DW() = console::DumpWatchState{};
    console::AS() = console::AutoCheckState{};
    checks::AR() = checks::AutoReportState{};
  }
  ~ProgramTest() override {
    console::DW() = console::DumpWatchState{};  // no watch outlives its window
    console::AS() = console::AutoCheckState{};
    core::UninstallAll();
  }

  // Installs the fakes of the interfaces the test's code touches.
  template <typename... Fakes>
  void Use(Fakes&... fakes) {
    (core::Install(&fakes), ...);
  }

  // Said lines go out one out.cfg at a time, with a wait between them: while the program waits, each new
  // out.cfg it has written is appended to said.
  void RecordSaidLines(std::vector<std::string>& said) {
    pump.onProcessMessages = [this, &said] {
      const std::string out = dir.Read("out.cfg");
      if (!out.empty() && (said.empty() || said.back() != out)) said.push_back(out);
    };
  }

  // Runs the code and returns the exit code of the stop it ended in, or -1 when it did not stop.
  template <typename Code>
  int StopCode(Code code) {
    try {
      code();
    } catch (const ProgramStopped& stop) {
      return stop.exitCode;
    }
    return -1;
  }

  TempDir dir;
  FakeProcess process;
  FakeCalendar calendar;
  FakeMessagePump pump;
  FakeDesktop desktop;
  FakeKeyboard keyboard;
  FakeShell shell;
  FakeUserStore store;
  FakeMainWindow mainWindow;
  FakeLogPane logPane;
  FakeMenus menus;
  FakeTray tray;
  FakeMessageBoxes boxes;
  FakeDialogs dialogs;
  FakeScreen screen;
  Journal journal;  // the order of calls across the fakes that note theirs
  core::MainTimers& timers = core::Timers();
};

}  // namespace testing_support
