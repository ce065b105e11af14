// The notification-area icon on the real window under Wine: the main window lets Explorer's
// "TaskbarCreated" through the message filter, a failed add is tried again on the timer until the icon is
// there, a new taskbar brings the icon back, and adds that keep failing tell the program to show its window.
// The shell call is replaced by one that refuses on demand: a taskbar that refuses cannot be made here.
#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#include "check.h"
#include "platform/win32/win32_host.h"
#include "quiet_events.h"

namespace {

int refusals = 0;  // adds still to refuse
int adds = 0;
int modifies = 0;
bool iconThere = false;

BOOL WINAPI FakeNotifyIcon(DWORD message, PNOTIFYICONDATAA) {
  switch (message) {
    case NIM_ADD:
      ++adds;
      if (refusals > 0) {
        --refusals;
        return FALSE;
      }
      iconThere = true;
      return TRUE;
    case NIM_MODIFY:
      ++modifies;
      return iconThere;
    case NIM_DELETE:
      iconThere = false;
      return TRUE;
    default:
      return FALSE;
  }
}

class TrayEvents : public win32_tests::QuietEvents {
 public:
  void OnTrayIconMissing() override { ++missing; }
  bool OnMinimize() override {
    ++minimizes;
    return false;  // as the program answers while the icon is missing
  }
  int missing = 0;
  int minimizes = 0;
};

// Handles the window's messages (the retry timer among them) until the icon is there or 15 s have passed.
void PumpUntilShown(platform::win32::Win32Host& host) {
  const ULONGLONG end = GetTickCount64() + 15000;
  while (!host.TrayIconShown() && GetTickCount64() < end) {
    host.ProcessMessages();
    Sleep(50);
  }
}

bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

}  // namespace

int main() {
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  host.SetAppTitle("Zandrovel");
  host.SetNotifyIconCall(FakeNotifyIcon);
  TrayEvents events;
  CHECK(host.CreateMainWindow(events));
  HWND window = FindWindowA("TfrmZV", nullptr);
  CHECK(window != nullptr);
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");

  // The filter lets the broadcast through. Windows says so when asked again; Wine keeps no filter and only
  // answers the call.
  CHECK(host.TaskbarCreatedAllowed());
  CHANGEFILTERSTRUCT again{};
  again.cbSize = sizeof again;
  CHECK(ChangeWindowMessageFilterEx(window, taskbarCreated, MSGFLT_ALLOW, &again));
  if (!UnderWine()) CHECK_EQ(again.ExtStatus, static_cast<DWORD>(MSGFLTINFO_ALREADYALLOWED_FORWND));

  // The first add fails twice (the taskbar is busy at log-on); the timer tries again until it is there.
  refusals = 2;
  CHECK(!host.AddTrayIcon());
  CHECK(!host.TrayIconShown());
  PumpUntilShown(host);
  CHECK(host.TrayIconShown());
  CHECK_EQ(adds, 3);
  CHECK_EQ(events.missing, 0);
  modifies = 0;
  host.ShowTrayBalloon("news");
  CHECK_EQ(modifies, 1);  // the balloon goes to an icon that is there

  // Explorer restarts: the old icon is gone and the new taskbar refuses three adds. The third failure in a
  // row tells the program; the fourth add brings the icon back.
  iconThere = false;
  refusals = 3;
  adds = 0;
  modifies = 0;
  SendMessageA(window, taskbarCreated, 0, 0);
  CHECK(!host.TrayIconShown());
  host.ShowTrayBalloon("lost");
  CHECK_EQ(modifies, 1);  // the failed add's check of an icon already there, none for the balloon
  PumpUntilShown(host);
  CHECK(host.TrayIconShown());
  CHECK_EQ(adds, 4);
  CHECK_EQ(events.missing, 1);

  // A minimise the program leaves to the window (it does so while the icon is missing) minimises the
  // window onto the taskbar: still shown there, not hidden.
  ShowWindow(window, SW_SHOW);
  SendMessageA(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  host.ProcessMessages();
  CHECK_EQ(events.minimizes, 1);
  CHECK(IsIconic(window));
  CHECK(IsWindowVisible(window));
  ShowWindow(window, SW_HIDE);

  // A removed icon is not wanted: a new taskbar adds nothing.
  host.RemoveTrayIcon();
  adds = 0;
  SendMessageA(window, taskbarCreated, 0, 0);
  host.ProcessMessages();
  CHECK_EQ(adds, 0);
  CHECK(!host.TrayIconShown());

  if (window != nullptr) DestroyWindow(window);
  return win32_tests::Summary();
}
