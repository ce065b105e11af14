/*
 * Keeps one process-wide table of non-owning pointers to the platform implementations. Each
 * Install overload overwrites one slot, UninstallAll empties every slot, and each accessor returns
 * a reference to its slot's object after checking that the slot is filled. An accessor called on
 * an empty slot prints that part's name to stderr and aborts the process. Installing again only
 * replaces the pointer and leaves the earlier object alone, so object lifetimes stay with the
 * caller.
 */
#include "core/system.h"

#include <cstdio>
#include <cstdlib>

namespace core {
namespace {

// One slot per platform interface, each null until installed; no slot owns or deletes its object.
struct Installed {
  platform::Process* process = nullptr;
  platform::Calendar* calendar = nullptr;
  platform::MessagePump* pump = nullptr;
  platform::Desktop* desktop = nullptr;
  platform::Keyboard* keyboard = nullptr;
  platform::Shell* shell = nullptr;
  platform::UserStore* store = nullptr;
  platform::MainWindow* window = nullptr;
  platform::LogPane* logPane = nullptr;
  platform::Menus* menus = nullptr;
  platform::Tray* tray = nullptr;
  platform::MessageBoxes* boxes = nullptr;
  platform::Dialogs* dialogs = nullptr;
  platform::Screen* screen = nullptr;
};

// A function-local static is built on the first call, so every slot is already null before any
// Install, whatever order other files' statics start in.
Installed& Parts() {
  static Installed parts;
  return parts;
}

// A missing part is a fault of whoever set the program up (a test that did not install a fake it needs):
// say which one instead of crashing somewhere inside the caller.
template <typename Part>
Part& Need(Part* part, const char* name) {
  // The check runs on every access, not once at install, because a test may install, uninstall and
  // reinstall parts between uses.
  if (part == nullptr) {
    std::fprintf(stderr, "No %s is installed.\n", name);
    std::abort();
  }
  return *part;
}

}  // namespace

// A second Install of the same type overwrites the slot, and passing nullptr empties it.
void Install(platform::Process* process) { Parts().process = process; }
void Install(platform::Calendar* calendar) { Parts().calendar = calendar; }
void Install(platform::MessagePump* pump) { Parts().pump = pump; }
void Install(platform::Desktop* desktop) { Parts().desktop = desktop; }
void Install(platform::Keyboard* keyboard) { Parts().keyboard = keyboard; }
void Install(platform::Shell* shell) { Parts().shell = shell; }
void Install(platform::UserStore* store) { Parts().store = store; }
void Install(platform::MainWindow* window) { Parts().window = window; }
void Install(platform::LogPane* logPane) { Parts().logPane = logPane; }
void Install(platform::Menus* menus) { Parts().menus = menus; }
void Install(platform::Tray* tray) { Parts().tray = tray; }
void Install(platform::MessageBoxes* boxes) { Parts().boxes = boxes; }
void Install(platform::Dialogs* dialogs) { Parts().dialogs = dialogs; }
void Install(platform::Screen* screen) { Parts().screen = screen; }
// Assigning a fresh Installed sets every slot back to null; none of the installed objects is
// deleted.
void UninstallAll() { Parts() = Installed{}; }

// Each accessor passes its own name to the abort message, so TheTray() with no tray installed
// prints "No tray icon is installed." and stops.
platform::Process& TheProcess() { return Need(Parts().process, "process"); }
platform::Calendar& TheCalendar() { return Need(Parts().calendar, "calendar"); }
platform::MessagePump& ThePump() { return Need(Parts().pump, "message pump"); }
platform::Desktop& TheDesktop() { return Need(Parts().desktop, "desktop"); }
platform::Keyboard& TheKeyboard() { return Need(Parts().keyboard, "keyboard"); }
platform::Shell& TheShell() { return Need(Parts().shell, "shell"); }
platform::UserStore& TheUserStore() { return Need(Parts().store, "user store"); }
platform::MainWindow& TheMainWindow() { return Need(Parts().window, "main window"); }
platform::LogPane& TheLogPane() { return Need(Parts().logPane, "log pane"); }
platform::Menus& TheMenus() { return Need(Parts().menus, "menus"); }
platform::Tray& TheTray() { return Need(Parts().tray, "tray icon"); }
platform::MessageBoxes& TheMessageBoxes() { return Need(Parts().boxes, "message boxes"); }
platform::Dialogs& TheDialogs() { return Need(Parts().dialogs, "dialogs"); }
platform::Screen& TheScreen() { return Need(Parts().screen, "screen"); }

}  // namespace core
