// Small pieces every dialog of the program uses.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Centres the dialog on its owner window, or on the work area when it has none.
void CenterOnOwner(HWND dialog);
// The text of a control of the dialog.
std::string DialogText(HWND dialog, int control);

}  // namespace platform::win32
