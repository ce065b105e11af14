// "Choose the game": shown at start-up, before the main window exists, when the program was started
// outside a mod directory and found several of the game's mod directories through Steam. The dialog is a
// Unicode window, so that folders whose names hold letters outside the ANSI code page show as they are.
#include <algorithm>

#include "platform/win32/dialog_helpers.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_host.h"

namespace platform::win32 {
namespace {

struct ChooserData {
  const std::vector<GameChoice>* games;
  std::size_t selected;
  GameChoiceResult result;
};

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Each entry is "title<tab>folder": one tab stop just beyond the widest title puts the folders in a column,
// and the list scrolls sideways to the end of the longest folder.
void FillList(HWND dialog, const ChooserData& data) {
  HWND list = GetDlgItem(dialog, kControlChooseGameList);
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  int widestTitle = 0, widestFolder = 0;
  for (const GameChoice& game : *data.games) {
    widestTitle = std::max(widestTitle, TextWidth(dc, Wide(game.game)));
    widestFolder = std::max(widestFolder, TextWidth(dc, Wide(game.folder)));
  }
  const int gap = TextWidth(dc, L"    ");
  SelectObject(dc, old);
  ReleaseDC(list, dc);

  RECT units{0, 0, 4, 0};  // pixels of 4 dialog units across, the measure of the tab stops
  MapDialogRect(dialog, &units);
  const int perFour = units.right > 0 ? units.right : 6;
  int column = ((widestTitle + gap) * 4 + perFour - 1) / perFour;
  SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&column));
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widestTitle + 2 * gap + widestFolder), 0);
  for (const GameChoice& game : *data.games)
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(game.game + "\t" + game.folder).c_str()));
  SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(data.selected), 0);
}

INT_PTR CALLBACK ChooserProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const auto* data = reinterpret_cast<const ChooserData*>(lParam);
      // The program's icon on the dialog's taskbar button: no main window shows it yet.
      HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kIconMain));
      if (icon != nullptr) {
        SendMessageW(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
      }
      FillList(dialog, *data);
      CheckDlgButton(dialog, kControlChooseGameRemember, BST_CHECKED);
      CenterOnOwner(dialog);
      SetFocus(GetDlgItem(dialog, kControlChooseGameList));
      return FALSE;
    }
    case WM_COMMAND: {
      const int control = LOWORD(wParam);
      const bool doubleClick = control == kControlChooseGameList && HIWORD(wParam) == LBN_DBLCLK;
      if (control == kControlChooseGameList && HIWORD(wParam) == LBN_SELCHANGE) {
        EnableOk(dialog, SendDlgItemMessageW(dialog, kControlChooseGameList, LB_GETCURSEL, 0, 0) != LB_ERR);
        return TRUE;
      }
      if (control != IDOK && !doubleClick) return FALSE;
      const LRESULT chosen = SendDlgItemMessageW(dialog, kControlChooseGameList, LB_GETCURSEL, 0, 0);
      if (chosen == LB_ERR) return TRUE;  // Enter with nothing selected
      auto* data = reinterpret_cast<ChooserData*>(GetWindowLongPtrW(dialog, DWLP_USER));
      data->result.index = static_cast<std::size_t>(chosen);
      data->result.remember = IsDlgButtonChecked(dialog, kControlChooseGameRemember) == BST_CHECKED;
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<GameChoiceResult> Win32Host::ShowChooseGameDialog(const std::vector<GameChoice>& games,
                                                                std::size_t selected) {
  if (games.empty()) return std::nullopt;
  ChooserData data{&games, std::min(selected, games.size() - 1), {}};
  // No owner: the main window does not exist yet, so the dialog stands on its own, centred on the screen.
  const INT_PTR answer = DialogBoxParamW(instance_, MAKEINTRESOURCEW(kDialogChooseGame), nullptr, &ChooserProc,
                                         reinterpret_cast<LPARAM>(&data));
  if (answer != IDOK || data.result.index >= games.size()) return std::nullopt;
  return data.result;
}

}  // namespace platform::win32
