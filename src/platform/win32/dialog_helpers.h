// Small pieces every dialog of the program uses. Every dialog is a Unicode window: its texts go in and
// come out through the wide calls, as UTF-8 on the program's side, so that no letter turns into a question
// mark in whatever ANSI code page the system has.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Centres the dialog on its owner window, or on the work area when it has none.
void CenterOnOwner(HWND dialog);
// The text of a control of the dialog, and a new text for it, both UTF-8.
std::string DialogText(HWND dialog, int control);
void SetDialogText(HWND dialog, int control, const std::string& text);
// Ends the dialog with IDCANCEL for the Cancel button, Escape and the close box; true when it did.
bool EndOnCancel(HWND dialog, UINT message, WPARAM wParam);
// Enter reaches a dialog as OK even while its OK button is disabled: only an enabled button accepts.
bool OkEnabled(HWND dialog);
void EnableOk(HWND dialog, bool on);
// Whether the control of the dialog holds any text.
bool HasText(HWND dialog, int control);

}  // namespace platform::win32
