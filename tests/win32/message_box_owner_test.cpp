// Every message box has its proper owner: a box raised while a dialog is open belongs to the dialog (which
// it disables, so a second OK cannot enter the dialog's handler again); otherwise the main window while it
// is visible, and nobody while it is hidden.
#include <windows.h>
#undef MessageBox

#include <string>
#include <thread>

#include "check.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/win32_host.h"

namespace {

// The dialog or box of that title once it is shown (a dialog box shows itself when its modal loop first
// runs idle).
HWND WaitForWindow(const char* title) {
  for (int i = 0; i < 200; ++i, Sleep(50))
    if (HWND window = FindWindowA("#32770", title); window != nullptr && IsWindowVisible(window)) return window;
  return nullptr;
}

struct SeenBox {
  bool found = false;
  HWND owner = nullptr;
  bool ownerEnabled = true;
};

// Plays the user on another thread: notes the box's owner and closes the box. Posted, not sent: the box
// runs its own modal loop on the window thread.
void CloseBox(const char* title, SeenBox& seen) {
  HWND box = WaitForWindow(title);
  if (box == nullptr) return;
  seen.found = true;
  seen.owner = GetWindow(box, GW_OWNER);
  if (seen.owner != nullptr) seen.ownerEnabled = IsWindowEnabled(seen.owner) != FALSE;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

void CheckMessageBoxOwners(platform::win32::Win32Host& host, HWND mainWindow) {
  using platform::MsgButtons;
  using platform::MsgIcon;

  // Main window hidden, no dialog: the box stands alone (with its own taskbar button).
  CHECK(!IsWindowVisible(mainWindow));
  {
    SeenBox seen;
    std::thread user(CloseBox, "Owner test 1", std::ref(seen));
    host.MessageBox("No dialog", "Owner test 1", MsgButtons::Ok, MsgIcon::None);
    user.join();
    CHECK(seen.found);
    CHECK(seen.owner == nullptr);
  }

  // Main window visible: the box belongs to it.
  host.ShowMainWindow();
  {
    SeenBox seen;
    std::thread user(CloseBox, "Owner test 2", std::ref(seen));
    host.MessageBox("Main window", "Owner test 2", MsgButtons::Ok, MsgIcon::None);
    user.join();
    CHECK(seen.found);
    CHECK(seen.owner == mainWindow);
    CHECK(!seen.ownerEnabled);
  }
  host.HideMainWindow();

  // A box raised by the IRC dialog's OK handler, with the main window hidden: it belongs to the dialog.
  SeenBox seen;
  HWND dialog = nullptr;
  std::thread user([&] {
    dialog = WaitForWindow("IRC settings");
    if (dialog == nullptr) return;
    // The user's first change enables OK.
    SendDlgItemMessageA(dialog, kControlIrcNick, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Player"));
    HWND ok = GetDlgItem(dialog, IDOK);
    for (int i = 0; i < 100 && !IsWindowEnabled(ok); ++i) Sleep(20);
    PostMessageA(dialog, WM_COMMAND, IDOK, reinterpret_cast<LPARAM>(ok));
    CloseBox("Owner test 3", seen);
  });
  platform::IrcDialogValues values;
  values.ircEnabled = true;
  int handled = 0;
  const bool ok = host.ShowIrcDialog(values, [&](platform::IrcDialogValues&) {
    ++handled;
    host.MessageBox("Inside the dialog", "Owner test 3", MsgButtons::Ok, MsgIcon::None);
    return true;
  });
  user.join();
  CHECK(ok);
  CHECK_EQ(handled, 1);
  CHECK(seen.found);
  CHECK(dialog != nullptr && seen.owner == dialog);
  CHECK(!seen.ownerEnabled);
}
