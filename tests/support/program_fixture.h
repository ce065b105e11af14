// A test that runs program code in a fresh temporary mod directory against the fake host, with every
// piece of process-wide state reset.
#pragma once

#include <gtest/gtest.h>

#include "anticheat/anticheat_state.h"
#include "checks/check_state.h"
#include "console/dump_watch.h"
#include "console/poller.h"
#include "core/lifecycle.h"
#include "core/main_window.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "game/autoexec.h"
#include "game/game_state.h"
#include "irc/irc_relay.h"
#include "support/fake_host.h"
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
    anticheat::ForgetAnnouncedServer();
    game::GS() = game::GameState{};
    irc::Relay().IrcQueue = {"developer 1", "echo"};
    core::SetHost(&host);
    core::Timers() = core::MainTimers{};
    core::Timers().Attach(&host);
    console::PS() = console::PollerState{};
    console::DW() = console::DumpWatchState{};
  }
  ~ProgramTest() override { console::DW() = console::DumpWatchState{}; }  // no watch outlives its host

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
  FakeHost host;
  core::MainTimers& timers = core::Timers();
};

}  // namespace testing_support
