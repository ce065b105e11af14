// The modal dialogs of the main window: the about box and the manual WONID search. Their layout lives in
// the resource script, in dialog units, so they scale with the system's font and DPI.
#include "platform/win32/dialog_helpers.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/win32_host.h"

namespace platform::win32 {
namespace {

struct AboutData {
  std::string text;
  HFONT font = nullptr;
};

INT_PTR CALLBACK AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      auto* data = reinterpret_cast<AboutData*>(lParam);
      HWND text = GetDlgItem(dialog, kControlAboutText);
      HDC screen = GetDC(nullptr);
      // Verdana is proportional: a fixed pitch asked for as well would make GDI pick Courier New instead.
      data->font = CreateFontA(-MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                               FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                               DEFAULT_PITCH | FF_SWISS, "Verdana");
      ReleaseDC(nullptr, screen);
      SendMessageA(text, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
      SetWindowTextA(text, data->text.c_str());
      CenterOnOwner(dialog);
      return TRUE;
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
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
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
          *reinterpret_cast<std::string*>(GetWindowLongPtrA(dialog, DWLP_USER)) =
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
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      const auto* values = reinterpret_cast<Credentials*>(lParam);
      // The texts go in before the dialog listens to changes, so OK stays disabled at first.
      SetDlgItemTextA(dialog, kControlRegName, values->name.c_str());
      SetDlgItemTextA(dialog, kControlRegPass, values->pass.c_str());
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
          auto* values = reinterpret_cast<Credentials*>(GetWindowLongPtrA(dialog, DWLP_USER));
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
  for (std::size_t i = 0; i < lines.size(); ++i) data.text += (i > 0 ? "\r\n" : "") + lines[i];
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
