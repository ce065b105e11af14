/*
 * Wraps two list-view messages: adding a report-mode column whose width is given in dialog units,
 * and setting one cell's text, converted from UTF-8 to UTF-16.
 */
#include "platform/win32/list_view.h"

#include <commctrl.h>

#include "platform/win32/wide_text.h"

namespace platform::win32 {

void AddListViewColumn(HWND dialog, HWND list, int column, const wchar_t* heading, int widthUnits, int format) {
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP,
               LVS_EX_FULLROWSELECT | LVS_EX_LABELTIP);
  // MapDialogRect turns the width into pixels for the dialog's font; only right is read back, as
  // the column's cx.
  RECT units{0, 0, widthUnits, 0};
  MapDialogRect(dialog, &units);
  LVCOLUMNW entry{};
  entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
  entry.fmt = format;
  entry.cx = units.right;
  entry.pszText = const_cast<wchar_t*>(heading);
  entry.iSubItem = column;
  SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&entry));
}

void SetListViewCell(HWND list, int row, int column, const std::string& text) {
  // wide must outlive the SendMessageW call, since pszText points into its buffer.
  std::wstring wide = Wide(text);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = wide.data();
  SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace platform::win32
