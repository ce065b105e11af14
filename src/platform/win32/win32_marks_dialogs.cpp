// Options, "My marks ...": the player's marks in a list view with Remove; and the system's save dialog, with
// which the marks are exported. Both are Unicode windows: the texts go in and come out through the wide
// calls, UTF-8 on the program's side.
#include "platform/win32/win32_host.h"
// After <windows.h>, which they need.
#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>

#include "platform/win32/dialog_helpers.h"
#include "platform/win32/list_view.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

// The list view's columns: heading and width in dialog units, so that they scale with the font and DPI.
struct Column {
  const wchar_t* heading;
  int width;
};
constexpr Column kColumns[] = {{L"Name", 90}, {L"Id", 90}, {L"Verdict", 50}, {L"Note", 120}, {L"Date", 66}};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

struct MarksState {
  const std::vector<MarkRow>* marks;
  std::vector<std::size_t> shown;    // for each row of the list view, its position in marks
  std::vector<std::size_t> removed;  // positions in marks, in the order they were removed
};

HWND ListView(HWND dialog) { return GetDlgItem(dialog, kControlMarksView); }

const std::string& Cell(const MarkRow& row, int column) {
  switch (column) {
    case 0:
      return row.name;
    case 1:
      return row.id;
    case 2:
      return row.verdict;
    case 3:
      return row.note;
    default:
      return row.date;
  }
}


void FillList(HWND dialog, MarksState& state) {
  HWND list = ListView(dialog);
  for (int column = 0; column < kColumnCount; ++column)
    AddListViewColumn(dialog, list, column, kColumns[column].heading, kColumns[column].width, LVCFMT_LEFT);
  const std::vector<MarkRow>& marks = *state.marks;
  for (std::size_t position = 0; position < marks.size(); ++position) {
    const int row = static_cast<int>(position);
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    for (int column = 0; column < kColumnCount; ++column) SetListViewCell(list, row, column, Cell(marks[position], column));
    state.shown.push_back(position);
  }
}

// Remove needs a selected row. When the button that has the focus goes grey, the list takes the focus, so
// that the keyboard still reaches the dialog.
void EnableRemove(HWND dialog) {
  HWND remove = GetDlgItem(dialog, kControlMarksRemove);
  const bool on = SendMessageW(ListView(dialog), LVM_GETSELECTEDCOUNT, 0, 0) > 0;
  if (!on && GetFocus() == remove) SetFocus(ListView(dialog));
  EnableWindow(remove, on ? TRUE : FALSE);
}

// Takes every selected row out of the view, last first so that the rows before keep their numbers; the
// row after the first one removed (or the last row) is selected next.
void RemoveSelected(HWND dialog, MarksState& state) {
  HWND list = ListView(dialog);
  std::vector<int> rows;
  for (int row = -1;
       (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  if (rows.empty()) return;
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    if (static_cast<std::size_t>(*row) >= state.shown.size()) continue;
    state.removed.push_back(state.shown[static_cast<std::size_t>(*row)]);
    state.shown.erase(state.shown.begin() + *row);
    SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(*row), 0);
  }
  const int next = std::min(rows.front(), static_cast<int>(state.shown.size()) - 1);
  if (next >= 0) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(next), reinterpret_cast<LPARAM>(&item));
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(next), FALSE);
  }
  EnableRemove(dialog);
}

INT_PTR CALLBACK MarksProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<MarksState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<MarksState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      FillList(dialog, *state);
      EnableRemove(dialog);
      CenterOnOwner(dialog);
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != kControlMarksView || header->code != LVN_ITEMCHANGED) return FALSE;
      EnableRemove(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, IDOK);
          return TRUE;
        case kControlMarksRemove:
          RemoveSelected(dialog, *state);
          return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// The extension of a filter pattern such as "*.json", added to a name typed without one; empty when the
// pattern names no single plain extension ("*.*", "*.a;*.b").
std::wstring DefaultExtension(const std::wstring& pattern) {
  const std::size_t dot = pattern.rfind(L'.');
  if (dot == std::wstring::npos || dot + 1 == pattern.size()) return {};
  std::wstring extension = pattern.substr(dot + 1);
  const bool plain = std::all_of(extension.begin(), extension.end(), [](wchar_t c) {
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
  });
  return plain ? extension : std::wstring();
}

}  // namespace

std::optional<std::vector<std::size_t>> Win32Host::ShowMarksDialog(const std::vector<MarkRow>& marks) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  MarksState state{&marks, {}, {}};
  if (RunDialog(kDialogMarks, &MarksProc, reinterpret_cast<LPARAM>(&state)) != IDOK) return std::nullopt;
  std::sort(state.removed.begin(), state.removed.end());
  return state.removed;
}

std::optional<std::string> Win32Host::ShowSaveFileDialog(const std::string& caption, const std::string& suggestedName,
                                                        const std::string& filterName,
                                                        const std::string& filterPattern) {
  if (endingModals_) return std::nullopt;
  const std::wstring title = Wide(caption);
  const std::wstring pattern = Wide(filterPattern);
  const std::wstring extension = DefaultExtension(pattern);
  // The filter is pairs of strings, each ended by a null, the list ended by one more.
  std::wstring filter = Wide(filterName);
  filter.push_back(L'\0');
  filter += pattern;
  filter.push_back(L'\0');
  filter.push_back(L'\0');
  // The buffer holds the name offered and receives the chosen path; a name longer than it is cut.
  std::wstring file(MAX_PATH * 4, L'\0');
  const std::wstring suggested = Wide(suggestedName);
  std::copy_n(suggested.begin(), std::min(suggested.size(), file.size() - 1), file.begin());

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = main_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = title.c_str();
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // OFN_NOCHANGEDIR: the program's relative paths name the mod directory, whatever folder was browsed.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  const BOOL chosen = GetSaveFileNameW(&dialog);
  AfterModal();
  // Zero is a cancel (CommDlgExtendedError() == 0) or a failure of the dialog; neither names a file.
  if (!chosen) return std::nullopt;
  return Utf8(file.c_str());
}

}  // namespace platform::win32
