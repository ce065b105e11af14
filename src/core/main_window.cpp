#include "core/main_window.h"

#include "core/runtime.h"

namespace core {

void MainTimers::Attach(platform::Host* host) {
  for (Timer* timer : {&tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin, &tmrScreen, &tmrConnect, &tmrDumpRetry})
    timer->Attach(host);
}

MainTimers& Timers() {
  static MainTimers timers;
  return timers;
}

void SetCaption(const std::string& caption) { TheHost().SetMainCaption(caption); }

}  // namespace core
