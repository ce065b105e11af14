// What the parts of the program use of the main window frmZV: its timers and its caption. The window itself
// and its handlers live in app; a part switches its own timer or sets the caption through these.
#pragma once

#include <string>

#include "core/timer.h"
#include "platform/main_window.h"

namespace core {

inline constexpr const char* CaptionActive = "Zandrovel";
inline constexpr const char* CaptionInactive = "Zandrovel - AntiCheat feature inactive (see menu \"Options\") !";

struct MainTimers {
  Timer tmrCondumpCheck{platform::TimerId::CondumpCheck, 500};
  Timer tmrUpdateCheck{platform::TimerId::UpdateCheck, 1000};
  Timer tmrJoin{platform::TimerId::Join, 10000};
  Timer tmrScreen{platform::TimerId::Screen, 100};
  Timer tmrConnect{platform::TimerId::Connect, 200};
  // The dump poller's quick second try at a dump the game was still writing when it was noticed.
  Timer tmrDumpRetry{platform::TimerId::DumpRetry, 20};
  // Takes what the ban lists' worker finished and starts their fetches every 6 hours.
  Timer tmrBanLists{platform::TimerId::BanLists, 1000};
  // Watches for the game's return to the front while an answer waits for its trigger key.
  Timer tmrLatePress{platform::TimerId::LatePress, 200};
  // Follows the game's console log and times the automatic check, while that option is on.
  Timer tmrAutoCheck{platform::TimerId::AutoCheck, 500};

  // Every timer switches its system timer through the window from now on.
  void Attach(platform::MainWindow* window);
};

// The one set of timers; tests reset it by assigning MainTimers{}.
MainTimers& Timers();

// The main window's title bar.
void SetCaption(const std::string& caption);

}  // namespace core
