/*
 * Installs the fake log pane and message pump for this object's lifetime.
 */
#include "fake_system.h"

#include "core/system.h"

namespace fuzz {

FakeSystem::FakeSystem() {
  core::Install(&logPane);
  core::Install(&pump);
}

FakeSystem::~FakeSystem() { core::UninstallAll(); }

}  // namespace fuzz
