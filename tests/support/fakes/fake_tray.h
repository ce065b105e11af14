// The notification icon in native tests: whether it is there, its menu's pop-ups and its notices.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/tray.h"
#include "support/fakes/journal.h"

namespace testing_support {

class FakeTray : public platform::Tray, public Journaled {
 public:
  bool trayIconWorks = true;  // the taskbar takes the icon
  std::function<void()> onTrayMenu;
  bool trayIcon = false;
  int trayMenuPopups = 0;
  std::vector<std::string> balloons;

  bool AddTrayIcon() override {
    trayIcon = trayIconWorks;
    Note("AddTrayIcon");
    return trayIconWorks;
  }
  void RemoveTrayIcon() override {
    trayIcon = false;
    Note("RemoveTrayIcon");
  }
  bool TrayIconShown() const override { return trayIcon; }
  void PopupTrayMenu() override {
    ++trayMenuPopups;
    if (onTrayMenu) onTrayMenu();
  }
  // Every notice asked for, with or without the icon: whether one is asked for without it is the program's
  // own decision, which the tests check.
  void ShowTrayBalloon(const std::string& text) override { balloons.push_back(text); }
};

}  // namespace testing_support
