// The modal dialogs of the main window: the about box and the manual WONID search. Their layout lives in
// the resource script, in dialog units, so they scale with the system's font and DPI.
#include "platform/win32/dialog_helpers.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_host.h"

namespace platform::win32 {
namespace {

struct AboutData {
  std::wstring text;
  HFONT font = nullptr;
};

// One tab stop, in dialog units, just beyond the widest text before a tab in the given font, so that what
// follows the tab stands in one column on every line.
int RoleColumn(HWND dialog, HWND edit, HFONT font, const std::wstring& text) {
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, font);
  int widest = 0;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    const std::size_t tab = text.find(L'\t', start);
    if (tab != std::wstring::npos && tab < end) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text.data() + start, static_cast<int>(tab - start), &size);
      if (size.cx > widest) widest = size.cx;
    }
    start = end + 2;
  }
  SIZE blank{};
  GetTextExtentPoint32W(dc, L"    ", 4, &blank);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  RECT units{0, 0, 4, 0};  // pixels of 4 dialog units across, as the edit counts its tab stops
  MapDialogRect(dialog, &units);
  const int perFour = units.right > 0 ? units.right : 6;
  return ((widest + blank.cx) * 4 + perFour - 1) / perFour;
}

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<AboutData*>(lParam);
      HWND text = GetDlgItem(dialog, kControlAboutText);
      HDC screen = GetDC(nullptr);
      // Verdana is proportional: a fixed pitch asked for as well would make GDI pick Courier New instead.
      data->font = CreateFontW(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                               FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, L"Verdana");
      ReleaseDC(nullptr, screen);
      SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
      int column = RoleColumn(dialog, text, data->font, data->text);
      SendMessageW(text, EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&column));
      SetWindowTextW(text, data->text.c_str());
      CenterOnOwner(dialog);
      // The dialog manager would select the whole text of the edit it gives the focus to: focus it here,
      // with the caret at the start and nothing selected.
      SetFocus(text);
      SendMessageW(text, EM_SETSEL, 0, 0);
      return FALSE;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) EndDialog(dialog, IDOK);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SearchProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      EnableOk(dialog, false);
      CenterOnOwner(dialog);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kControlSearchEdit:
          if (HIWORD(wParam) == EN_CHANGE)
            EnableOk(dialog, HasText(dialog, kControlSearchEdit));
          return TRUE;
        case IDOK: {
          // Enter in the edit also arrives here; only an enabled Search button searches.
          if (!OkEnabled(dialog)) return TRUE;
          *reinterpret_cast<std::string*>(GetWindowLongPtrW(dialog, DWLP_USER)) =
              DialogText(dialog, kControlSearchEdit);
          EndDialog(dialog, IDOK);
          return TRUE;
        }
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// TfrmReg: OK is enabled only once an edit has changed and both hold text.
INT_PTR CALLBACK RegProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const auto* values = reinterpret_cast<Credentials*>(lParam);
      // The texts go in before the dialog listens to changes, so OK stays disabled at first.
      SetDialogText(dialog, kControlRegName, values->name);
      SetDialogText(dialog, kControlRegPass, values->pass);
      EnableOk(dialog, false);
      CenterOnOwner(dialog);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kControlRegName:
        case kControlRegPass:
          if (HIWORD(wParam) == EN_CHANGE)
            EnableOk(dialog, HasText(dialog, kControlRegName) && HasText(dialog, kControlRegPass));
          return TRUE;
        case IDOK: {
          if (!OkEnabled(dialog)) return TRUE;
          auto* values = reinterpret_cast<Credentials*>(GetWindowLongPtrW(dialog, DWLP_USER));
          values->name = DialogText(dialog, kControlRegName);
          values->pass = DialogText(dialog, kControlRegPass);
          EndDialog(dialog, IDOK);
          return TRUE;
        }
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<Credentials> Win32Host::ShowRegDialog(const std::string& name, const std::string& pass) {
  Credentials values{name, pass};
  if (RunDialog(kDialogReg, &RegProc, reinterpret_cast<LPARAM>(&values)) != IDOK)
    return std::nullopt;
  return values;
}

void Win32Host::ShowAboutBox(const std::vector<std::string>& lines) {
  AboutData data;
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  data.text = Wide(text);
  RunDialog(kDialogAbout, &AboutProc, reinterpret_cast<LPARAM>(&data));
  if (data.font != nullptr) DeleteObject(data.font);
}

SearchDialogResult Win32Host::ShowSearchDialog() {
  std::string text;
  if (RunDialog(kDialogSearch, &SearchProc, reinterpret_cast<LPARAM>(&text)) != IDOK)
    return std::nullopt;
  return text;
}

}  // namespace platform::win32
