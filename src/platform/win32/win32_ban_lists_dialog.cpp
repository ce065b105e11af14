// Options, "Ban lists ...": the player's ban lists by address in a list view, with the Add and Edit dialog.
// The dialog works on its own copy of the lists; what a list's row says (its copy, its state) and whether an
// edit is accepted is the program's word, asked through the actions. Both dialogs are Unicode windows: the
// texts go in and come out through the wide calls, UTF-8 on the program's side.
#include "platform/win32/win32_host.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <functional>

#include "platform/win32/dialog_helpers.h"
#include "platform/win32/list_view.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshMs = 1000;  // a fetch's end shows within a second

// The list view's columns: heading and width in dialog units, so that they scale with the font and DPI.
struct Column {
  const wchar_t* heading;
  int width;
  int format;
};
constexpr Column kColumns[] = {{L"Title", 96, LVCFMT_LEFT},
                               {L"Address", 150, LVCFMT_LEFT},
                               {L"Entries", 44, LVCFMT_RIGHT},
                               {L"Last updated", 66, LVCFMT_LEFT},
                               {L"State", 60, LVCFMT_LEFT}};
constexpr int kColumnCount = sizeof kColumns / sizeof kColumns[0];

// Runs a dialog of the resources modally over its owner (nothing, IDCANCEL, while a close ends the modal
// levels); given by the host, which knows about the close.
using DialogRunner = std::function<INT_PTR(int resource, HWND owner, DLGPROC proc, LPARAM param)>;

struct ListsState {
  std::vector<BanListEdit> lists;
  const BanListsDialogActions* actions;
  DialogRunner run;
  std::function<void(const std::string&)> showError;
  std::vector<BanListRow> shown;  // what the list view holds, to set only the cells that changed
};

struct EditState {
  ListsState* owner;
  BanListEdit edited;
  int index;  // the edited row, -1 for Add
};

std::wstring WideText(HWND dialog, int control) {
  HWND window = GetDlgItem(dialog, control);
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetWideText(HWND dialog, int control, const std::string& text) {
  SetDlgItemTextW(dialog, control, Wide(text).c_str());
}

// Add and Edit.
INT_PTR CALLBACK EditProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<EditState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<EditState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      SetWindowTextW(dialog, state->index < 0 ? L"Add ban list" : L"Edit ban list");
      SetWideText(dialog, kControlBanListTitle, state->edited.title);
      SetWideText(dialog, kControlBanListAddress, state->edited.address);
      CheckDlgButton(dialog, kControlBanListUsed, state->edited.used ? BST_CHECKED : BST_UNCHECKED);
      CenterOnOwner(dialog);
      return TRUE;
    case WM_COMMAND: {
      if (LOWORD(wParam) != IDOK) return FALSE;
      BanListEdit edited;
      edited.title = Utf8(WideText(dialog, kControlBanListTitle));
      edited.address = Utf8(WideText(dialog, kControlBanListAddress));
      edited.used = IsDlgButtonChecked(dialog, kControlBanListUsed) == BST_CHECKED;
      const ListsState& owner = *state->owner;
      const std::string refusal =
          owner.actions->onAccept ? owner.actions->onAccept(edited, state->index, owner.lists) : std::string();
      if (!refusal.empty()) {
        // The typed values stay in the controls: the player corrects them.
        owner.showError(refusal);
        return TRUE;
      }
      state->edited = edited;
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

HWND ListView(HWND dialog) { return GetDlgItem(dialog, kControlBanListsView); }

int SelectedRow(HWND dialog) {
  return static_cast<int>(SendMessageW(ListView(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(HWND dialog, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(ListView(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  SendMessageW(ListView(dialog), LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
}

// Edit and Remove need a row that stands for a list.
void EnableRowButtons(HWND dialog, const ListsState& state) {
  const int row = SelectedRow(dialog);
  const BOOL on = row >= 0 && static_cast<std::size_t>(row) < state.lists.size() ? TRUE : FALSE;
  EnableWindow(GetDlgItem(dialog, kControlBanListsEdit), on);
  EnableWindow(GetDlgItem(dialog, kControlBanListsRemove), on);
}


const std::string& Cell(const BanListRow& row, int column) {
  switch (column) {
    case 0:
      return row.title;
    case 1:
      return row.address;
    case 2:
      return row.entries;
    case 3:
      return row.updated;
    default:
      return row.state;
  }
}

// The rows as the program describes the lists now. Rows are added and taken away at the end and only cells
// whose text changed are set, so that the selection and the scroll position stay and nothing flickers.
void Refresh(HWND dialog, ListsState& state) {
  std::vector<BanListRow> rows;
  if (state.actions->describe) rows = state.actions->describe(state.lists);
  HWND list = ListView(dialog);
  const int count = static_cast<int>(rows.size());
  while (static_cast<int>(state.shown.size()) > count) {
    SendMessageW(list, LVM_DELETEITEM, state.shown.size() - 1, 0);
    state.shown.pop_back();
  }
  for (int row = 0; row < count; ++row) {
    if (static_cast<std::size_t>(row) >= state.shown.size()) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = row;
      item.pszText = const_cast<wchar_t*>(L"");
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      state.shown.emplace_back();
      for (int column = 0; column < kColumnCount; ++column) SetListViewCell(list, row, column, Cell(rows[row], column));
    } else {
      for (int column = 0; column < kColumnCount; ++column)
        if (Cell(rows[row], column) != Cell(state.shown[row], column))
          SetListViewCell(list, row, column, Cell(rows[row], column));
    }
    state.shown[row] = rows[row];
  }
  EnableRowButtons(dialog, state);
}

void AddColumns(HWND dialog) {
  HWND list = ListView(dialog);
  for (int column = 0; column < kColumnCount; ++column)
    AddListViewColumn(dialog, list, column, kColumns[column].heading, kColumns[column].width, kColumns[column].format);
}

// Add (index -1) or Edit of the row: the list is changed only when the program accepted the edit.
void EditList(HWND dialog, ListsState& state, int index) {
  if (index >= static_cast<int>(state.lists.size())) return;
  EditState edit{&state, index < 0 ? BanListEdit{} : state.lists[static_cast<std::size_t>(index)], index};
  if (state.run(kDialogBanListEdit, dialog, &EditProc, reinterpret_cast<LPARAM>(&edit)) != IDOK) return;
  if (index < 0) {
    state.lists.push_back(edit.edited);
    index = static_cast<int>(state.lists.size()) - 1;
  } else {
    state.lists[static_cast<std::size_t>(index)] = edit.edited;
  }
  Refresh(dialog, state);
  if (index < static_cast<int>(state.shown.size())) SelectRow(dialog, index);
}

void RemoveList(HWND dialog, ListsState& state) {
  const int row = SelectedRow(dialog);
  if (row < 0 || static_cast<std::size_t>(row) >= state.lists.size()) return;
  state.lists.erase(state.lists.begin() + row);
  Refresh(dialog, state);
  if (row < static_cast<int>(state.shown.size())) SelectRow(dialog, row);
  EnableRowButtons(dialog, state);
}

INT_PTR CALLBACK ListsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<ListsState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (state == nullptr && message != WM_INITDIALOG) return FALSE;  // before its values arrived
  if (EndOnCancel(dialog, message, wParam)) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      state = reinterpret_cast<ListsState*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      AddColumns(dialog);
      Refresh(dialog, *state);
      SetTimer(dialog, kRefreshTimer, kRefreshMs, nullptr);
      CenterOnOwner(dialog);
      return TRUE;
    case WM_TIMER:
      if (wParam != kRefreshTimer) return FALSE;
      Refresh(dialog, *state);
      return TRUE;
    case WM_DESTROY:
      KillTimer(dialog, kRefreshTimer);
      return FALSE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom != kControlBanListsView) return FALSE;
      if (header->code == LVN_ITEMCHANGED) {
        EnableRowButtons(dialog, *state);
      } else if (header->code == NM_DBLCLK) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        if (row >= 0) EditList(dialog, *state, row);
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      switch (LOWORD(wParam)) {
        case IDOK:
          EndDialog(dialog, IDOK);
          return TRUE;
        case kControlBanListsAdd:
          EditList(dialog, *state, -1);
          return TRUE;
        case kControlBanListsEdit: {
          const int row = SelectedRow(dialog);
          if (row >= 0) EditList(dialog, *state, row);
          return TRUE;
        }
        case kControlBanListsRemove:
          RemoveList(dialog, *state);
          return TRUE;
        case kControlBanListsUpdate:
          if (state->actions->onUpdateNow) state->actions->onUpdateNow(state->lists);
          Refresh(dialog, *state);
          return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

std::optional<std::vector<BanListEdit>> Win32Host::ShowBanListsDialog(const std::vector<BanListEdit>& lists,
                                                                      const BanListsDialogActions& actions) {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  ListsState state{lists, &actions, nullptr, nullptr, {}};
  // Each modal level that returns lets a waiting close end the next one, as RunDialog does.
  state.run = [this](int resource, HWND owner, DLGPROC proc, LPARAM param) -> INT_PTR {
    if (endingModals_) return IDCANCEL;
    const INT_PTR result = DialogBoxParamW(instance_, MAKEINTRESOURCEW(resource), owner, proc, param);
    AfterModal();
    return result;
  };
  state.showError = [this](const std::string& text) {
    MessageBox(text, "Zandrovel", MsgButtons::Ok, MsgIcon::Error);
  };
  if (state.run(kDialogBanLists, main_, &ListsProc, reinterpret_cast<LPARAM>(&state)) != IDOK) return std::nullopt;
  return state.lists;
}

}  // namespace platform::win32
