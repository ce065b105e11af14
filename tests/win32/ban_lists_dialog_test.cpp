// The "Ban lists" dialog on the real Win32 API, played by a user on another thread: the rows the program
// describes (read back wide), their refresh on the timer, Add with a refused address kept open behind the
// program's message box, Edit by a double click and by the button, Update now, Remove, and OK with the lists
// as edited; Cancel, the close box and Escape give nothing back. With "show LOG" it shows the dialog for a
// driver in another process instead.
#include <windows.h>
#undef MessageBox
#undef DrawText

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "check.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_host.h"
#include "quiet_events.h"

namespace {

using platform::BanListEdit;
using platform::BanListRow;
using platform::win32::Utf8;
using platform::win32::Wide;

// "Привет" and "Жёлтый" in UTF-8, the program's own text.
const std::string kHello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
const std::string kYellow = "\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9";
const std::string kBadAddress = "ERROR: A ban list's address starts with https:// or http:// !";

std::vector<BanListEdit> GivenLists() {
  return {{true, kHello, "https://bans.example.org/banned.cfg"}, {false, "", "http://lists.example.net/players.json"}};
}

// What the program's side saw and says, shared by the window thread (the actions) and the user's thread.
struct Program {
  std::mutex mutex;
  std::atomic<bool> fetched{false};
  struct Accept {
    BanListEdit edited;
    int index;
    std::vector<BanListEdit> lists;
  };
  std::vector<Accept> accepts;
  std::vector<std::vector<BanListEdit>> updates;

  std::size_t AcceptCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return accepts.size();
  }
  Accept LastAccept() {
    std::lock_guard<std::mutex> lock(mutex);
    return accepts.empty() ? Accept{{}, -2, {}} : accepts.back();
  }

  platform::BanListsDialogActions Actions() {
    platform::BanListsDialogActions actions;
    actions.onAccept = [this](const BanListEdit& edited, int index, const std::vector<BanListEdit>& lists) {
      std::lock_guard<std::mutex> lock(mutex);
      accepts.push_back({edited, index, lists});
      return edited.address.rfind("https://", 0) == 0 || edited.address.rfind("http://", 0) == 0 ? std::string()
                                                                                                  : kBadAddress;
    };
    actions.onUpdateNow = [this](const std::vector<BanListEdit>& lists) {
      std::lock_guard<std::mutex> lock(mutex);
      updates.push_back(lists);
    };
    // A list without a title is shown by its address's host; a fetch ends when the user's thread says so.
    actions.describe = [this](const std::vector<BanListEdit>& lists) {
      std::vector<BanListRow> rows;
      const bool done = fetched;
      for (const BanListEdit& list : lists) {
        std::string host = list.address.substr(list.address.find("://") + 3);
        host = host.substr(0, host.find('/'));
        rows.push_back({list.title.empty() ? host : list.title, list.address, done && list.used ? "12" : "",
                        done && list.used ? "2026-12-14 06:00" : "",
                        !list.used ? "Not used" : done ? "Up to date" : "Fetching"});
      }
      return rows;
    };
    return actions;
  }
};

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited <= ms; waited += 50, Sleep(50))
    if (done()) return true;
  return false;
}

// The dialog or box of that title once it is shown (a dialog box shows itself when its modal loop first
// runs idle).
HWND WaitForDialog(const wchar_t* title) {
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindWindowW(L"#32770", title);
    return found != nullptr && IsWindowVisible(found);
  });
  return found;
}

bool Gone(const wchar_t* title) {
  return WaitUntil([&] { return FindWindowW(L"#32770", title) == nullptr; });
}

std::string Text(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return Utf8(text);
}

std::string ControlText(HWND dialog, int control) { return Text(GetDlgItem(dialog, control)); }

void SetControlText(HWND dialog, int control, const std::string& text) {
  SendMessageW(GetDlgItem(dialog, control), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

bool Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

// A click as the button reports it: posted where the handler opens a modal window, sent otherwise.
void Click(HWND dialog, int control, bool opensModal) {
  const WPARAM command = MAKEWPARAM(control, BN_CLICKED);
  const LPARAM button = reinterpret_cast<LPARAM>(GetDlgItem(dialog, control));
  if (opensModal)
    PostMessageW(dialog, WM_COMMAND, command, button);
  else
    SendMessageW(dialog, WM_COMMAND, command, button);
}

std::wstring CellOf(HWND list, int row, int column) {
  wchar_t text[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Every row of the list view, its cells read wide; the selected row is marked apart.
std::vector<std::vector<std::wstring>> Rows(HWND dialog) {
  HWND list = GetDlgItem(dialog, kControlBanListsView);
  std::vector<std::vector<std::wstring>> rows;
  const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    rows.emplace_back();
    for (int column = 0; column < 5; ++column) rows.back().push_back(CellOf(list, row, column));
  }
  return rows;
}

int SelectedRow(HWND dialog) {
  return static_cast<int>(SendMessageW(GetDlgItem(dialog, kControlBanListsView), LVM_GETNEXTITEM,
                                       static_cast<WPARAM>(-1), LVNI_SELECTED));
}

void SelectRow(HWND dialog, int row) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(GetDlgItem(dialog, kControlBanListsView), LVM_SETITEMSTATE, static_cast<WPARAM>(row),
               reinterpret_cast<LPARAM>(&item));
}

// A double click on the middle of the row's first cell, as the mouse gives it to the list view.
void DoubleClickRow(HWND dialog, int row) {
  HWND list = GetDlgItem(dialog, kControlBanListsView);
  RECT bounds{};
  bounds.left = LVIR_LABEL;
  SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&bounds));
  const LPARAM at = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
}

// The row as expected, compared as UTF-8 so that a failure prints readably, and wide as it was read.
void CheckRow(const std::vector<std::vector<std::wstring>>& rows, std::size_t row,
              const std::vector<std::string>& expected, int line) {
  if (row >= rows.size()) {
    std::printf("FAIL line %d: no row %zu\n", line, row);
    ++win32_tests::Failures();
    return;
  }
  for (std::size_t column = 0; column < expected.size(); ++column) {
    const std::string what = "row " + std::to_string(row) + ", column " + std::to_string(column);
    win32_tests::CheckEqual(Utf8(rows[row][column]), expected[column], what.c_str(), __FILE__, line);
    win32_tests::Check(rows[row][column] == Wide(expected[column]), (what + " read wide").c_str(), __FILE__, line);
  }
}

void CheckLists(const std::vector<BanListEdit>& actual, const std::vector<BanListEdit>& expected) {
  CHECK_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size() && i < expected.size(); ++i) {
    CHECK_EQ(actual[i].used, expected[i].used);
    CHECK_EQ(actual[i].title, expected[i].title);
    CHECK_EQ(actual[i].address, expected[i].address);
  }
}

// Whether a static control of the box shows the icon (its id differs between Windows and Wine).
bool ShowsIcon(HWND box, HICON icon) {
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) == icon) return true;
  return false;
}

bool Centred(HWND window, HWND on) {
  RECT a{}, b{};
  GetWindowRect(window, &a);
  GetWindowRect(on, &b);
  return std::abs((a.left + a.right) - (b.left + b.right)) <= 2 && std::abs((a.top + a.bottom) - (b.top + b.bottom)) <= 2;
}

// A user who gives up at a failed check closes every window of the round, innermost first, so that the
// test ends with its failures instead of waiting in the dialog for good.
struct GivingUp {
  bool done = false;
  ~GivingUp() {
    if (done) return;
    for (const wchar_t* title : {L"Zandrovel", L"Add ban list", L"Edit ban list", L"Ban lists"})
      if (HWND window = FindWindowW(L"#32770", title); window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
  }
};

// The whole round of a player who adds, edits, updates and removes, then keeps the lists with OK.
void EditingUser(Program& program, HWND mainWindow) {
  GivingUp givingUp;
  HWND dialog = WaitForDialog(L"Ban lists");
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  CHECK(Centred(dialog, mainWindow));
  CHECK(GetWindow(dialog, GW_OWNER) == mainWindow);

  // The columns and the buttons.
  HWND list = GetDlgItem(dialog, kControlBanListsView);
  CHECK((GetWindowLongW(list, GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  CHECK_EQ(static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)), 5);
  const char* headings[] = {"Title", "Address", "Entries", "Last updated", "State"};
  for (int column = 0; column < 5; ++column) {
    wchar_t text[64] = {};
    LVCOLUMNW entry{};
    entry.mask = LVCF_TEXT | LVCF_WIDTH;
    entry.pszText = text;
    entry.cchTextMax = 64;
    SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&entry));
    CHECK_EQ(Utf8(text), std::string(headings[column]));
    CHECK(entry.cx > 0);
  }
  const std::pair<int, const char*> buttons[] = {{kControlBanListsAdd, "Add ..."},   {kControlBanListsEdit, "Edit ..."},
                                                 {kControlBanListsRemove, "Remove"}, {kControlBanListsUpdate, "Update now"},
                                                 {IDOK, "OK"},                       {IDCANCEL, "Cancel"}};
  for (const auto& [id, caption] : buttons) CHECK_EQ(ControlText(dialog, id), std::string(caption));

  // The rows as described; nothing selected, so neither Edit nor Remove.
  auto rows = Rows(dialog);
  CHECK_EQ(rows.size(), 2u);
  CheckRow(rows, 0, {kHello, "https://bans.example.org/banned.cfg", "", "", "Fetching"}, __LINE__);
  CheckRow(rows, 1, {"lists.example.net", "http://lists.example.net/players.json", "", "", "Not used"}, __LINE__);
  CHECK(!Enabled(dialog, kControlBanListsEdit));
  CHECK(!Enabled(dialog, kControlBanListsRemove));
  CHECK(Enabled(dialog, kControlBanListsAdd));
  CHECK(Enabled(dialog, kControlBanListsUpdate));

  // A fetch ends while the dialog is open: its row shows it without any action.
  program.fetched = true;
  CHECK(WaitUntil([&] { return Utf8(CellOf(list, 0, 4)) == "Up to date"; }, 4000));
  CheckRow(Rows(dialog), 0, {kHello, "https://bans.example.org/banned.cfg", "12", "2026-12-14 06:00", "Up to date"},
           __LINE__);

  // Add: an address the program refuses is told in its message box over the Add dialog, which stays open
  // with what was typed.
  Click(dialog, kControlBanListsAdd, true);
  HWND add = WaitForDialog(L"Add ban list");
  CHECK(add != nullptr);
  if (add == nullptr) return;
  CHECK(GetWindow(add, GW_OWNER) == dialog);
  CHECK(!IsWindowEnabled(dialog));
  CHECK_EQ(ControlText(add, kControlBanListTitleLabel), std::string("Title (may stay empty):"));
  CHECK_EQ(ControlText(add, kControlBanListAddressLabel), std::string("Address (https:// or http://):"));
  CHECK_EQ(ControlText(add, kControlBanListUsed), std::string("Use this list"));
  CHECK(IsDlgButtonChecked(add, kControlBanListUsed) == BST_CHECKED);
  CHECK_EQ(ControlText(add, kControlBanListTitle), std::string());
  CHECK_EQ(ControlText(add, kControlBanListAddress), std::string());
  SetControlText(add, kControlBanListTitle, kYellow);
  SetControlText(add, kControlBanListAddress, "ftp://example.org/x.cfg");
  Click(add, IDOK, true);
  HWND box = WaitForDialog(L"Zandrovel");
  CHECK(box != nullptr);
  if (box == nullptr) return;
  CHECK_EQ(ControlText(box, 0xFFFF), kBadAddress);  // the message box's text control
  CHECK(GetWindow(box, GW_OWNER) == add);
  CHECK(ShowsIcon(box, LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_ERROR))));
  CHECK_EQ(program.AcceptCount(), 1u);
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  CHECK(Gone(L"Zandrovel"));
  CHECK(IsWindow(add) && IsWindowVisible(add));
  CHECK_EQ(ControlText(add, kControlBanListTitle), kYellow);
  CHECK_EQ(ControlText(add, kControlBanListAddress), std::string("ftp://example.org/x.cfg"));
  CHECK_EQ(Rows(dialog).size(), 2u);

  // Corrected and not used: accepted, appended and selected.
  SetControlText(add, kControlBanListAddress, "https://example.org/x.cfg");
  SendDlgItemMessageW(add, kControlBanListUsed, BM_SETCHECK, BST_UNCHECKED, 0);
  Click(add, IDOK, true);
  CHECK(Gone(L"Add ban list"));
  CHECK(WaitUntil([&] { return Rows(dialog).size() == 3; }));
  CHECK_EQ(program.AcceptCount(), 2u);
  const Program::Accept added = program.LastAccept();
  CHECK_EQ(added.index, -1);
  CheckLists({added.edited}, {{false, kYellow, "https://example.org/x.cfg"}});
  CheckLists(added.lists, GivenLists());
  rows = Rows(dialog);
  CheckRow(rows, 2, {kYellow, "https://example.org/x.cfg", "", "", "Not used"}, __LINE__);
  CHECK_EQ(SelectedRow(dialog), 2);
  CHECK(Enabled(dialog, kControlBanListsEdit));
  CHECK(Enabled(dialog, kControlBanListsRemove));

  // Edit by a double click on the first row: its values shown, the changed title accepted for that row.
  DoubleClickRow(dialog, 0);
  HWND edit = WaitForDialog(L"Edit ban list");
  CHECK(edit != nullptr);
  if (edit == nullptr) return;
  CHECK_EQ(ControlText(edit, kControlBanListTitle), kHello);
  CHECK_EQ(ControlText(edit, kControlBanListAddress), std::string("https://bans.example.org/banned.cfg"));
  CHECK(IsDlgButtonChecked(edit, kControlBanListUsed) == BST_CHECKED);
  SetControlText(edit, kControlBanListTitle, kHello + " 2");
  Click(edit, IDOK, true);
  CHECK(Gone(L"Edit ban list"));
  CHECK(WaitUntil([&] { return Utf8(CellOf(list, 0, 0)) == kHello + " 2"; }));
  CHECK_EQ(program.AcceptCount(), 3u);
  const Program::Accept edited = program.LastAccept();
  CHECK_EQ(edited.index, 0);
  CheckLists({edited.edited}, {{true, kHello + " 2", "https://bans.example.org/banned.cfg"}});
  CHECK_EQ(edited.lists.size(), 3u);

  // Edit by the button, cancelled: nothing asked, nothing changed.
  SelectRow(dialog, 1);
  CHECK_EQ(SelectedRow(dialog), 1);
  Click(dialog, kControlBanListsEdit, true);
  edit = WaitForDialog(L"Edit ban list");
  CHECK(edit != nullptr);
  if (edit == nullptr) return;
  CHECK_EQ(ControlText(edit, kControlBanListTitle), std::string());
  CHECK(IsDlgButtonChecked(edit, kControlBanListUsed) == BST_UNCHECKED);
  SetControlText(edit, kControlBanListTitle, "Never kept");
  Click(edit, IDCANCEL, true);
  CHECK(Gone(L"Edit ban list"));
  CHECK_EQ(program.AcceptCount(), 3u);
  CheckRow(Rows(dialog), 1, {"lists.example.net", "http://lists.example.net/players.json"}, __LINE__);

  // Update now hands over the lists as they stand in the dialog.
  Click(dialog, kControlBanListsUpdate, false);
  {
    std::lock_guard<std::mutex> lock(program.mutex);
    CHECK_EQ(program.updates.size(), 1u);
    if (!program.updates.empty()) CHECK_EQ(program.updates[0].size(), 3u);
    if (!program.updates.empty() && !program.updates[0].empty())
      CHECK_EQ(program.updates[0][0].title, kHello + " 2");
  }

  // Remove the second row: the next one takes its place and its selection.
  Click(dialog, kControlBanListsRemove, false);
  rows = Rows(dialog);
  CHECK_EQ(rows.size(), 2u);
  CheckRow(rows, 0, {kHello + " 2", "https://bans.example.org/banned.cfg"}, __LINE__);
  CheckRow(rows, 1, {kYellow, "https://example.org/x.cfg"}, __LINE__);
  CHECK_EQ(SelectedRow(dialog), 1);

  givingUp.done = true;
  Click(dialog, IDOK, true);
}

// Remove a row, then leave without OK in the given way.
void LeavingUser(const std::function<void(HWND)>& leave) {
  GivingUp givingUp;
  HWND dialog = WaitForDialog(L"Ban lists");
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  SelectRow(dialog, 0);
  Click(dialog, kControlBanListsRemove, false);
  CHECK_EQ(Rows(dialog).size(), 1u);
  givingUp.done = true;
  leave(dialog);
}

std::string Describe(const BanListEdit& list) {
  return std::string(list.used ? "1" : "0") + "\t" + list.title + "\t" + list.address;
}

// "show LOG": the dialog for a driver in another process (tools/winctl). What reaches the program is
// written to LOG as UTF-8 lines as it happens: "accept INDEX LIST", "update COUNT", and at the end
// "kept COUNT" with a "list LIST" line each, or "cancelled"; a LIST is "used<tab>title<tab>address".
int ShowForDriver(platform::win32::Win32Host& host, const char* logPath) {
  std::FILE* log = std::fopen(logPath, "wb");
  if (log == nullptr) return 2;
  auto write = [log](const std::string& line) {
    std::fputs((line + "\n").c_str(), log);
    std::fflush(log);
  };
  Program program;
  program.fetched = true;
  platform::BanListsDialogActions actions = program.Actions();
  const auto accept = actions.onAccept;
  actions.onAccept = [&](const BanListEdit& edited, int index, const std::vector<BanListEdit>& lists) {
    write("accept " + std::to_string(index) + " " + Describe(edited));
    return accept(edited, index, lists);
  };
  actions.onUpdateNow = [&](const std::vector<BanListEdit>& lists) { write("update " + std::to_string(lists.size())); };
  const auto kept = host.ShowBanListsDialog(GivenLists(), actions);
  if (kept) {
    write("kept " + std::to_string(kept->size()));
    for (const BanListEdit& list : *kept) write("list " + Describe(list));
  } else {
    write("cancelled");
  }
  std::fclose(log);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::win32::Win32Host host(GetModuleHandleW(nullptr));
  host.SetAppTitle("Zandrovel");
  win32_tests::QuietEvents events;
  CHECK(host.CreateMainWindow(events));
  HWND mainWindow = FindWindowW(L"TfrmZV", nullptr);
  CHECK(mainWindow != nullptr);
  host.ShowMainWindow();
  if (argc == 3 && std::string(argv[1]) == "show") return ShowForDriver(host, argv[2]);

  {
    Program program;
    const auto actions = program.Actions();
    std::thread user(EditingUser, std::ref(program), mainWindow);
    const auto kept = host.ShowBanListsDialog(GivenLists(), actions);
    user.join();
    CHECK(kept.has_value());
    if (kept) CheckLists(*kept, {{true, kHello + " 2", "https://bans.example.org/banned.cfg"},
                                 {false, kYellow, "https://example.org/x.cfg"}});
  }

  const std::pair<const char*, std::function<void(HWND)>> leaves[] = {
      {"Cancel",
       [](HWND dialog) {
         PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
       }},
      {"close box", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
      // Escape typed into the list view, which has the focus; the dialog's loop makes it Cancel.
      {"Escape",
       [](HWND dialog) {
         HWND list = GetDlgItem(dialog, kControlBanListsView);
         PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 1);
         PostMessageW(list, WM_KEYUP, VK_ESCAPE, 1 | (3u << 30));
       }},
  };
  for (const auto& [name, leave] : leaves) {
    std::printf("leaving by %s\n", name);
    Program program;
    const auto actions = program.Actions();
    std::thread user(LeavingUser, std::cref(leave));
    const auto kept = host.ShowBanListsDialog(GivenLists(), actions);
    user.join();
    CHECK(!kept.has_value());
    CHECK_EQ(program.AcceptCount(), 0u);
  }

  return win32_tests::Summary();
}
