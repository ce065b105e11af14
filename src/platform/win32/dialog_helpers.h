// Small pieces every dialog of the program uses.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Centres the dialog on its owner window, or on the work area when it has none.
void CenterOnOwner(HWND dialog);
// The text of a control of the dialog.
std::string DialogText(HWND dialog, int control);
// Ends the dialog with IDCANCEL for the Cancel button, Escape and the close box; true when it did.
bool EndOnCancel(HWND dialog, UINT message, WPARAM wParam);
// Enter reaches a dialog as OK even while its OK button is disabled: only an enabled button accepts.
bool OkEnabled(HWND dialog);
void EnableOk(HWND dialog, bool on);
// Whether the control of the dialog holds any text.
bool HasText(HWND dialog, int control);

}  // namespace platform::win32
