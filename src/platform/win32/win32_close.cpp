// Closing: asking another instance to close and waiting for its end, and ending this thread's modal
// windows when a close request arrives while one of them waits for the user.
#include "platform/win32/win32_host.h"

#include <commctrl.h>

namespace platform::win32 {
namespace {

constexpr DWORD kCloseWaitMs = 30000;
constexpr UINT kSendTimeoutMs = 10000;

struct ModalSearch {
  HWND main;
  HWND taskDialog;  // answered through its own message, not through its buttons' identifiers
};

BOOL CALLBACK EndOneModalWindow(HWND window, LPARAM param) {
  const auto* search = reinterpret_cast<const ModalSearch*>(param);
  if (window == search->main || window == search->taskDialog || !IsWindowVisible(window) || !IsWindowEnabled(window))
    return TRUE;
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (lstrcmpW(className, L"#32770") != 0) return TRUE;  // dialogs and message boxes only
  // The button that declines: Cancel where there is one, otherwise No, otherwise OK.
  int button = IDOK;
  if (GetDlgItem(window, IDCANCEL) != nullptr) {
    button = IDCANCEL;
  } else if (GetDlgItem(window, IDNO) != nullptr) {
    button = IDNO;
  }
  PostMessageW(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
  return TRUE;
}

}  // namespace

void Win32Host::EndModalWindows() {
  EndMenu();
  // A task dialog's buttons need not be child windows with those identifiers: it is told which one to press.
  if (taskDialog_ != nullptr) PostMessageW(taskDialog_, TDM_CLICK_BUTTON, IDNO, 0);
  ModalSearch search{main_, taskDialog_};
  EnumThreadWindows(GetCurrentThreadId(), &EndOneModalWindow, reinterpret_cast<LPARAM>(&search));
}

// A modal level has returned. Its handler may keep the level below it open (a dialog's OK handler whose
// box said what is missing); while a close waits, that level is ended too, and so on outwards.
void Win32Host::AfterModal() {
  if (endingModals_) EndModalWindows();
}

INT_PTR Win32Host::RunDialog(int resource, DLGPROC proc, LPARAM param) {
  if (endingModals_) return IDCANCEL;
  // A Unicode dialog: its controls keep every letter of the UTF-8 texts set and read through the wide calls.
  const INT_PTR result = DialogBoxParamW(instance_, MAKEINTRESOURCEW(resource), main_, proc, param);
  AfterModal();
  return result;
}

CloseResult Win32Host::SendCloseAndWait(WindowHandle window) {
  HWND target = reinterpret_cast<HWND>(window);
  DWORD processId = 0;
  GetWindowThreadProcessId(target, &processId);
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
  const DWORD start = GetTickCount();
  // No SMTO_ABORTIFHUNG: the system counts a window that has not looked at its messages for 5 s as hung and
  // would then drop the close at once, though the instance may just be busy for a while. The send waits at
  // most kSendTimeoutMs; the instance takes sent messages also while it waits for the network.
  DWORD_PTR result = 0;
  SetLastError(ERROR_SUCCESS);
  if (!SendMessageTimeoutW(target, WM_CLOSE, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result)) {
    if (GetLastError() == ERROR_ACCESS_DENIED) {
      // User Interface Privilege Isolation blocked the message: the instance runs with higher rights and
      // never hears of the request, so there is nothing to wait for.
      if (process != nullptr) CloseHandle(process);
      return CloseResult::Refused;
    }
    // Not handled in time: the close also goes into the window's queue, where the instance finds it once it
    // gets there. A second close is harmless; the first one already ran the exit.
    PostMessageW(target, WM_CLOSE, 0, 0);
  }
  if (process != nullptr) {
    const DWORD used = GetTickCount() - start;
    const DWORD waited = WaitForSingleObject(process, used < kCloseWaitMs ? kCloseWaitMs - used : 0);
    CloseHandle(process);
    return waited == WAIT_OBJECT_0 ? CloseResult::Ended : CloseResult::StillRunning;
  }
  // No handle to wait on (the instance runs with higher rights): watch its window instead.
  while (IsWindow(target) && GetTickCount() - start < kCloseWaitMs) Sleep(50);
  return IsWindow(target) ? CloseResult::StillRunning : CloseResult::Ended;
}

}  // namespace platform::win32
