// The fakes of the unit tests that the parsers' callers reach (the log pane and the message pump),
// installed for one fuzz input: nothing they record outlives the input.
#pragma once

#include "support/fakes/fake_log_pane.h"
#include "support/fakes/fake_message_pump.h"

namespace fuzz {

class FakeSystem {
 public:
  FakeSystem();
  ~FakeSystem();
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  testing_support::FakeLogPane logPane;
  testing_support::FakeMessagePump pump;
};

}  // namespace fuzz
