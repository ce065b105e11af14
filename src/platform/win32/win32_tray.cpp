// The notification-area icon through which the user shows and hides the main window.
#include "platform/win32/win32_host.h"

#include <shellapi.h>

#include "platform/win32/resource_ids.h"

namespace platform::win32 {
namespace {

NOTIFYICONDATAA IconRecord(HWND window, HICON icon) {
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = window;
  record.uID = 0;
  record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  record.uCallbackMessage = WM_USER + 1;
  record.hIcon = icon;
  lstrcpynA(record.szTip, "Zandrovel", sizeof record.szTip);
  return record;
}

}  // namespace

bool Win32Host::AddTrayIcon() {
  NOTIFYICONDATAA record = IconRecord(main_, LoadIconA(instance_, MAKEINTRESOURCEA(kIconMain)));
  trayIconAdded_ = Shell_NotifyIconA(NIM_ADD, &record) != 0;
  return trayIconAdded_;
}

void Win32Host::RemoveTrayIcon() {
  NOTIFYICONDATAA record = IconRecord(main_, LoadIconA(instance_, MAKEINTRESOURCEA(kIconMain)));
  trayIconAdded_ = false;
  Shell_NotifyIconA(NIM_DELETE, &record);
}

}  // namespace platform::win32
