// The report-mode list views of the program's dialogs: their columns in dialog units and their cells as
// UTF-8 text.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Full-row selection and tips for cut cells, then the column at its position, its width in dialog units.
void AddListViewColumn(HWND dialog, HWND list, int column, const wchar_t* heading, int widthUnits, int format);
void SetListViewCell(HWND list, int row, int column, const std::string& text);

}  // namespace platform::win32
