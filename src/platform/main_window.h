// Folder platform: the program's own main window (class TfrmZV): its creation and message loop, what it
// reports back (MainWindowEvents), its caption, status bar, timers and visibility, and the folder watch
// whose news arrive through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/folder_watch.h"

namespace platform {

// The main window's identifiers for its timers; the window turns them into system timers.
enum class TimerId : int {
  CondumpCheck = 1, UpdateCheck, Join, Screen, Connect, DumpRetry, BanLists, LatePress, AutoCheck };

// What the main window reports back to the program. Called on the window thread.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;
  virtual void FormCreate() = 0;
  // The window was asked to close (its close box, "Exit", another program). True when the program has run
  // its exit sequence and the window may be destroyed now; false when the close is carried out later (a
  // command is still running; the program closes the window again when it has ended) or has been already.
  virtual bool OnCloseRequest() = 0;
  // The Windows session ends (shut down, restart, log off): the program runs its exit sequence now, in a
  // form that cannot block. No close or destroy follows.
  virtual void OnEndSession() = 0;
  virtual void FormDestroy() = 0;
  virtual void OnTimer(TimerId id) = 0;
  // The folder watch of StartFolderWatch has news to take (its thread has posted this to the window).
  virtual void OnFolderChange() = 0;
  virtual void OnMenuCommand(int id) = 0;
  virtual void OnMenuOpen(int id) = 0;  // a submenu is about to open
  virtual void OnTrayMessage(std::uint32_t mouseMessage) = 0;
  // The user minimises the window. True when the program has dealt with it (hidden the window); false: the
  // window minimises as usual, onto the taskbar.
  virtual bool OnMinimize() = 0;
  virtual void OnHide() = 0;  // the main window has become hidden
  // The notification-area icon could not be added for a while (it is still being tried again): the main
  // window is the only way left to reach the program.
  virtual void OnTrayIconMissing() = 0;
};

class MainWindow {
 public:
  virtual ~MainWindow() = default;
  // Creates the window hidden; runs events.FormCreate before it returns.
  virtual bool CreateMainWindow(MainWindowEvents& events) = 0;
  virtual void RunMessageLoop() = 0;
  // Posts a close request to the main window; it is handled by the message loop or the next wait.
  virtual void CloseMainWindow() = 0;
  virtual void SetMainCaption(const std::string& caption) = 0;
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  virtual void ApplyTimer(TimerId id, bool enabled, std::uint32_t interval) = 0;
  virtual bool IsMainWindowVisible() = 0;
  virtual void ShowMainWindow() = 0;  // restore, bring to the front, show
  virtual void HideMainWindow() = 0;
  virtual void HideTaskbarButton() = 0;
  // A folder watch whose thread tells the main window of news through a posted message, which becomes
  // events.OnFolderChange on the window thread. Nullptr without a main window or when the system has no
  // notifications to give. It must be ended (destroyed) before the main window is.
  virtual std::unique_ptr<FolderWatch> StartFolderWatch() = 0;
};

}  // namespace platform
