// A timer of the main window: an enabled flag and an interval, mapped onto a system timer by the main window.
// Changing the interval of a running timer restarts its period.
#pragma once

#include <cstdint>

#include "core/lifecycle.h"
#include "platform/main_window.h"

namespace core {

class Timer {
 public:
  Timer(platform::TimerId id, std::uint32_t interval) : id_(id), interval_(interval) {}

  void Attach(platform::MainWindow* window) { window_ = window; }
  bool enabled() const { return enabled_; }
  std::uint32_t interval() const { return interval_; }
  platform::TimerId id() const { return id_; }

  // Once the program closes no timer is switched on again.
  void SetEnabled(bool enabled) {
    enabled_ = enabled && !Closing();
    Apply();
  }
  void SetInterval(std::uint32_t interval) {
    interval_ = interval;
    Apply();
  }

 private:
  void Apply() {
    if (window_ != nullptr) window_->ApplyTimer(id_, enabled_ && interval_ > 0, interval_);
  }

  platform::TimerId id_;
  std::uint32_t interval_;
  bool enabled_ = false;
  platform::MainWindow* window_ = nullptr;
};

}  // namespace core
