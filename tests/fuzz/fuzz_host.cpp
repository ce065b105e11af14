/*
 * Sets the core host to the fake host while the scope lives, then back to null.
 */
#include "fuzz_host.h"

#include "core/runtime.h"

namespace fuzz {

HostScope::HostScope() { core::SetHost(&host); }
HostScope::~HostScope() { core::SetHost(nullptr); }

}  // namespace fuzz
