/*
 * Holds the one set of main-window timers and forwards the caption; Attach hands the window to
 * each of the nine timers.
 */
#include "core/main_window.h"

#include "core/runtime.h"

namespace core {

void MainTimers::Attach(platform::MainWindow* window) {
  for (Timer* timer :
       {&tmrCondumpCheck, &tmrUpdateCheck, &tmrJoin, &tmrScreen, &tmrConnect, &tmrDumpRetry, &tmrBanLists,
        &tmrLatePress, &tmrAutoCheck})
    timer->Attach(window);
}

MainTimers& Timers() {
  static MainTimers timers;
  return timers;
}

void SetCaption(const std::string& caption) { TheMainWindow().SetMainCaption(caption); }

}  // namespace core
