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
  record.uCallbackMessage = kTrayMessage;
  record.hIcon = icon;
  lstrcpynA(record.szTip, "Zandrovel", sizeof record.szTip);
  return record;
}

}  // namespace

bool Win32Host::AddTrayIcon() {
  tray_.Want();
  return TryAddTrayIcon();
}

bool Win32Host::TryAddTrayIcon() {
  if (main_ == nullptr) return false;
  NOTIFYICONDATAA record = IconRecord(main_, LoadIconA(instance_, MAKEINTRESOURCEA(kIconMain)));
  // An add that timed out may still have been carried out by the taskbar; then the icon is there, and only
  // a change of it succeeds.
  const bool added = notifyIcon_(NIM_ADD, &record) != 0 || notifyIcon_(NIM_MODIFY, &record) != 0;
  const TrayIconState::Next next = tray_.AfterAdd(added);
  if (next == TrayIconState::Next::Nothing) {
    KillTimer(main_, kTrayRetryTimer);
  } else {
    SetTimer(main_, kTrayRetryTimer, TrayIconState::kRetryInterval, nullptr);
    if (next == TrayIconState::Next::RetryAndShowWindow && events_ != nullptr) events_->OnTrayIconMissing();
  }
  return added;
}

void Win32Host::AllowTaskbarCreated() {
  if (taskbarCreated_ == 0) return;
  CHANGEFILTERSTRUCT result{};
  result.cbSize = sizeof result;
  taskbarCreatedAllowed_ = ChangeWindowMessageFilterEx(main_, taskbarCreated_, MSGFLT_ALLOW, &result) != 0;
}

// A notice needs the record of shell 5.0 and later; the icon itself keeps the first record's size.
void Win32Host::ShowTrayBalloon(const std::string& text) {
  if (!tray_.Shown()) return;
  NOTIFYICONDATAA record{};
  record.cbSize = NOTIFYICONDATAA_V2_SIZE;
  record.hWnd = main_;
  record.uID = 0;
  record.uFlags = NIF_INFO;
  lstrcpynA(record.szInfo, text.c_str(), sizeof record.szInfo);
  lstrcpynA(record.szInfoTitle, "Zandrovel", sizeof record.szInfoTitle);
  record.dwInfoFlags = NIIF_INFO;
  record.uTimeout = 10000;  // ignored since Windows Vista: the system decides how long it stays
  notifyIcon_(NIM_MODIFY, &record);
}

void Win32Host::RemoveTrayIcon() {
  NOTIFYICONDATAA record = IconRecord(main_, LoadIconA(instance_, MAKEINTRESOURCEA(kIconMain)));
  tray_.Unwant();
  if (main_ != nullptr) KillTimer(main_, kTrayRetryTimer);
  notifyIcon_(NIM_DELETE, &record);
}

}  // namespace platform::win32
