// Whether the notification-area icon is wanted and whether it is there, kept apart: a failed add (the
// taskbar is busy or not there yet) leaves the icon wanted, so it is tried again until it is there.
#pragma once

#include <cstdint>

namespace platform {

class TrayIconState {
 public:
  // A failed add is tried again this often.
  static constexpr std::uint32_t kRetryInterval = 2000;
  // After this many failed adds in a row the main window is shown: without the icon it could not be reached.
  static constexpr int kFailuresBeforeShowingWindow = 3;

  enum class Next {
    Nothing,             // the icon is there, or no longer wanted
    Retry,               // try again after kRetryInterval
    RetryAndShowWindow,  // try again, and show the main window now
  };

  void Want() {
    wanted_ = true;
    failures_ = 0;
  }
  // The icon is removed for good: nothing is retried any more.
  void Unwant() {
    wanted_ = false;
    shown_ = false;
    failures_ = 0;
  }
  // The taskbar was made anew: the icon it had is gone and is added again.
  void Lost() { shown_ = false; }

  // Takes the result of an add and says what comes next.
  Next AfterAdd(bool added) {
    shown_ = added;
    if (added || !wanted_) {
      failures_ = 0;
      return Next::Nothing;
    }
    return ++failures_ == kFailuresBeforeShowingWindow ? Next::RetryAndShowWindow : Next::Retry;
  }

  bool Wanted() const { return wanted_; }
  bool Shown() const { return shown_; }

 private:
  bool wanted_ = false;
  bool shown_ = false;
  int failures_ = 0;
};

}  // namespace platform
