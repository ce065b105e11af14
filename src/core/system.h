// Folder core: what every part of the program uses: options, settings, log pane, Delay, the system's parts, timers,
// text, names.
//
// The operating system as the running program reaches it: one accessor for each of the platform's
// interfaces. The program installs its Win32 implementations at start; a test installs the fakes of only
// those its code touches, and an accessor of an interface nobody installed stops the process with its name.
#pragma once

#include "platform/calendar.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/log_pane.h"
#include "platform/main_window.h"
#include "platform/menus.h"
#include "platform/message_boxes.h"
#include "platform/message_pump.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/user_store.h"

namespace core {

// Installs one implementation (nullptr: none). The caller keeps it alive while it is installed.
void Install(platform::Process* process);
void Install(platform::Calendar* calendar);
void Install(platform::MessagePump* pump);
void Install(platform::Desktop* desktop);
void Install(platform::Keyboard* keyboard);
void Install(platform::Shell* shell);
void Install(platform::UserStore* store);
void Install(platform::MainWindow* window);
void Install(platform::LogPane* logPane);
void Install(platform::Menus* menus);
void Install(platform::Tray* tray);
void Install(platform::MessageBoxes* boxes);
void Install(platform::Dialogs* dialogs);
void Install(platform::Screen* screen);
// Removes every installed implementation.
void UninstallAll();

platform::Process& TheProcess();
platform::Calendar& TheCalendar();
platform::MessagePump& ThePump();
platform::Desktop& TheDesktop();
platform::Keyboard& TheKeyboard();
platform::Shell& TheShell();
platform::UserStore& TheUserStore();
platform::MainWindow& TheMainWindow();
platform::LogPane& TheLogPane();
platform::Menus& TheMenus();
platform::Tray& TheTray();
platform::MessageBoxes& TheMessageBoxes();
platform::Dialogs& TheDialogs();
platform::Screen& TheScreen();

// Installs every interface a single object implements (the Win32 implementation does all of them).
template <typename All>
void InstallAll(All& all) {
  Install(static_cast<platform::Process*>(&all));
  Install(static_cast<platform::Calendar*>(&all));
  Install(static_cast<platform::MessagePump*>(&all));
  Install(static_cast<platform::Desktop*>(&all));
  Install(static_cast<platform::Keyboard*>(&all));
  Install(static_cast<platform::Shell*>(&all));
  Install(static_cast<platform::UserStore*>(&all));
  Install(static_cast<platform::MainWindow*>(&all));
  Install(static_cast<platform::LogPane*>(&all));
  Install(static_cast<platform::Menus*>(&all));
  Install(static_cast<platform::Tray*>(&all));
  Install(static_cast<platform::MessageBoxes*>(&all));
  Install(static_cast<platform::Dialogs*>(&all));
  Install(static_cast<platform::Screen*>(&all));
}

}  // namespace core
