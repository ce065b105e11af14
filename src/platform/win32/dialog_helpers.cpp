/*
 * Implements the dialog helpers on the wide Win32 calls, converting each text between UTF-8 and
 * the controls' wide text with Utf8 and Wide.
 */
#include "platform/win32/dialog_helpers.h"

#include "platform/win32/wide_text.h"

namespace platform::win32 {

// Falls back to the work area when there is no owner or its rectangle cannot be read. Example:
// owner spans 100 to 900, dialog is 200 wide, so left = 100 + (800 - 200) / 2 = 400.
void CenterOnOwner(HWND dialog) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  RECT outer;
  if (owner == nullptr || !GetWindowRect(owner, &outer)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &outer, 0);
  RECT box;
  GetWindowRect(dialog, &box);
  SetWindowPos(dialog, nullptr, outer.left + (outer.right - outer.left - (box.right - box.left)) / 2,
               outer.top + (outer.bottom - outer.top - (box.bottom - box.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

std::string DialogText(HWND dialog, int control) {
  HWND window = GetDlgItem(dialog, control);
  // One extra place for the NUL that GetWindowTextW writes; the resize to its returned count drops
  // it again.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

void SetDialogText(HWND dialog, int control, const std::string& text) {
  SetDlgItemTextW(dialog, control, Wide(text).c_str());
}

bool EndOnCancel(HWND dialog, UINT message, WPARAM wParam) {
  // WM_CLOSE comes from the close box; IDCANCEL comes from the Cancel button or Escape.
  if (message != WM_CLOSE && !(message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)) return false;
  EndDialog(dialog, IDCANCEL);
  return true;
}

bool OkEnabled(HWND dialog) { return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE; }

void EnableOk(HWND dialog, bool on) { EnableWindow(GetDlgItem(dialog, IDOK), on ? TRUE : FALSE); }

bool HasText(HWND dialog, int control) { return GetWindowTextLengthW(GetDlgItem(dialog, control)) > 0; }

}  // namespace platform::win32
