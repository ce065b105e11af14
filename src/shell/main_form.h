// The main window frmZV as the program sees it: its timers, its caption, and the handlers the window
// system calls. The window itself (class TfrmZV, log pane, status bar, menus, icon) is drawn by the host.
#pragma once

#include <string>

#include "platform/host.h"
#include "shell/timer.h"

namespace shell {

inline constexpr const char* CaptionActive = "Zandrovel";
inline constexpr const char* CaptionInactive = "Zandrovel - AntiCheat feature inactive (see menu \"Options\") !";

class MainForm : public platform::MainWindowEvents {
 public:
  explicit MainForm(platform::Host& host);

  // Start-up and exit sequences.
  void FormCreate() override;
  void FormClose() override;
  void FormDestroy() override;

  void OnTimer(platform::TimerId id) override;
  void OnMenuCommand(int id) override;
  void OnMenuOpen(int id) override;
  void OnTrayMessage(std::uint32_t mouseMessage) override;
  void OnMinimize() override { HideApp(); }
  void OnHide() override { FormHide(); }

  void SetCaption(const std::string& caption);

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

  platform::Host& host;
  Timer tmrCondumpCheck{platform::TimerId::CondumpCheck, 500};
  Timer tmrUpdateCheck{platform::TimerId::UpdateCheck, 1000};
  Timer tmrJoin{platform::TimerId::Join, 10000};
  Timer tmrScreen{platform::TimerId::Screen, 100};
  Timer tmrConnect{platform::TimerId::Connect, 200};
};

}  // namespace shell
