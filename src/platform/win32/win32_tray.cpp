// The notification-area icon through which the user shows and hides the main window.
#include "platform/win32/win32_host.h"

// After <windows.h>, which the host's header brings.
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

// A notice needs the record of shell 5.0 and later; the icon itself keeps the first record's size.
void Win32Host::ShowTrayBalloon(const std::string& text) {
  if (!trayIconAdded_) return;
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V2_SIZE;
  record.hWnd = main_;
  record.uID = 0;
  record.uFlags = NIF_INFO;
  lstrcpynA(record.szInfo, text.c_str(), sizeof record.szInfo);
  lstrcpynA(record.szInfoTitle, "Zandrovel", sizeof record.szInfoTitle);
  record.dwInfoFlags = NIIF_INFO;
  record.uTimeout = 10000;  // ignored since Windows Vista: the system decides how long it stays
  Shell_NotifyIconA(NIM_MODIFY, &record);
}

void Win32Host::RemoveTrayIcon() {
  NOTIFYICONDATAA record = IconRecord(main_, LoadIconA(instance_, MAKEINTRESOURCEA(kIconMain)));
  trayIconAdded_ = false;
  Shell_NotifyIconA(NIM_DELETE, &record);
}

}  // namespace platform::win32
