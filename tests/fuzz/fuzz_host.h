// The fake host of the unit tests, installed for one fuzz input: code that logs or pumps messages finds a
// host, and nothing it records outlives the input.
#pragma once

#include "support/fake_host.h"

namespace fuzz {

class HostScope {
 public:
  HostScope();
  ~HostScope();
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

  testing_support::FakeHost host;
};

}  // namespace fuzz
