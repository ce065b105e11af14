// A test that runs program code in a fresh temporary mod directory against the fake host, with every
// piece of process-wide state reset.
#pragma once

#include <gtest/gtest.h>

#include "dump/dump_state.h"
#include "game/game_state.h"
#include "shell/globals.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace testing_support {

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    shell::G() = shell::Globals{};
    shell::S() = shell::Settings{};
    dump::D() = dump::DumpState{};
    game::GS() = game::GameState{};
    shell::SetHost(&host);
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
  FakeHost host;
};

}  // namespace testing_support
