#include "fuzz_host.h"

#include "shell/runtime.h"

namespace fuzz {

HostScope::HostScope() { shell::SetHost(&host); }
HostScope::~HostScope() { shell::SetHost(nullptr); }

}  // namespace fuzz
