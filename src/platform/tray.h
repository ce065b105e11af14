// Folder platform: the program's icon in the notification area, its pop-up menu and its notices.
#pragma once

#include <string>

namespace platform {

class Tray {
 public:
  virtual ~Tray() = default;
  // Adds the icon, true when it is there. The icon is kept: a failed add is tried again on a timer, and the
  // icon is added again whenever the taskbar is created anew (Explorer restarted), until RemoveTrayIcon.
  // When the adds keep failing, the main window's events get OnTrayIconMissing.
  virtual bool AddTrayIcon() = 0;
  virtual void RemoveTrayIcon() = 0;
  // Whether the icon is there now (an add failed and not yet carried out again: it is not).
  virtual bool TrayIconShown() const = 0;
  // Makes the main window the foreground window, pops the icon's menu up at the mouse cursor and, when it
  // has returned, posts WM_NULL to the main window.
  virtual void PopupTrayMenu() = 0;
  // A notice that pops up from the icon for a few seconds (a balloon or a toast).
  virtual void ShowTrayBalloon(const std::string& text) = 0;
};

}  // namespace platform
