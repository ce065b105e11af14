// Folder app: the program's top: WinMain, start-up, the main window's handlers, the initialisation and exit sequences.
//
// The program's top: the main window frmZV with the handlers the window system calls (menus, tray icon,
// timers, creation and close), which call the parts of the program. The window itself (class TfrmZV, log pane, status
// bar, menus, icon) is drawn by the platform.
#pragma once

#include <optional>
#include <string>

#include "core/main_window.h"
#include "platform/main_window.h"

namespace app {

// Shown once, from the tray icon, on the program's first start for the user.
inline constexpr const char* FirstStartBalloon = "Zandrovel runs here: double-click for its window.";
// Logged, and shown once from the tray icon, when the game's window was there before the program started.
inline constexpr const char* GameAlreadyRunningLine =
    "The game was already running: type exec zv.cfg in its console, or restart the game.";

class MainForm : public platform::MainWindowEvents {
 public:
  // Start-up and exit sequences. A close request runs the exit sequence once: at once when no handler is
  // running, otherwise when the outermost running handler has ended (it stops at its next wait).
  void FormCreate() override;
  bool OnCloseRequest() override;
  void OnEndSession() override;
  void FormClose();
  void FormDestroy() override;

  void OnTimer(platform::TimerId id) override;
  void OnFolderChange() override;
  void OnMenuCommand(int id) override;
  void OnMenuOpen(int id) override;
  void OnTrayMessage(std::uint32_t mouseMessage) override;
  bool OnMinimize() override;
  bool ExitRun() const { return exitRun_; }
  void OnHide() override { FormHide(); }
  void OnTrayIconMissing() override;

  // Menu handlers of the window's own features.
  void mnuFileClick();
  void mnuOptionsClick();
  void mnuDeleteLogClick();
  void mnuAboutClick();
  void mnuActionClick();
  void TaskbarEvent(std::uint32_t mouseMessage);
  void HideApp();
  void FormHide();
  void ShowApp();

  // Menu items whose work a part of the program does.
  void mnuFKeyClick();
  void bindFKeyClick(int n);
  void mnuConvertClick();
  void mnuBLDownloadClick();
  void mnuWONIDClick();
  void mnuBanListsClick();
  void mnuMyMarksClick();
  void mnuExportMarksClick();
  void mnuPlayersGuideClick();
  void mnuChooseGameClick();

  // The mod directory that "Choose the game ..." restarts the program in once the window has closed; empty
  // when none was chosen.
  const std::string& RestartModDir() const { return restartModDir_; }

  // While the start-up question about AntiCheat (and its consent) waits for the user, the update check waits
  // too, so that two questions never stand over each other.
  bool startupQuestionOpen = false;
  // The program's timers, switched by the window and by the parts that own them.
  core::Timer& tmrCondumpCheck = core::Timers().tmrCondumpCheck;
  core::Timer& tmrUpdateCheck = core::Timers().tmrUpdateCheck;
  core::Timer& tmrJoin = core::Timers().tmrJoin;
  core::Timer& tmrScreen = core::Timers().tmrScreen;
  core::Timer& tmrConnect = core::Timers().tmrConnect;
  core::Timer& tmrDumpRetry = core::Timers().tmrDumpRetry;
  core::Timer& tmrBanLists = core::Timers().tmrBanLists;
  core::Timer& tmrLatePress = core::Timers().tmrLatePress;
  core::Timer& tmrAutoCheck = core::Timers().tmrAutoCheck;

  // Marks a handler as running for its lifetime; ending the outermost one carries out a pending close.
  class Running {
   public:
    explicit Running(MainForm& form);
    ~Running();

   private:
    MainForm& form_;
  };

 private:
  bool searchOpen_ = false;
  int running_ = 0;
  bool exitRun_ = false;
  std::string restartModDir_;
};

// The item of the "F key" submenu that shows checked for the key (3 to 12), or none.
std::optional<int> CheckedFKey(int fkey);

}  // namespace app
