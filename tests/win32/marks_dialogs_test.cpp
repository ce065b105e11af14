// The "My marks" dialog and the save dialog on the real Win32 API, played by a user on another thread.
// My marks: the rows (read back wide), Remove of one row and then of two selected at once, OK with the
// positions removed in ascending order; Cancel, the close box and Escape give nothing back. The save dialog:
// owned by the main window with the caption, name and filter given; a name typed without extension comes
// back as a path with it; an existing file is asked about before it is replaced; Cancel gives nothing.
#include <windows.h>
#undef MessageBox
#undef DrawText

#include <commctrl.h>
#include <dlgs.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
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

using platform::MarkRow;
using platform::win32::Utf8;
using platform::win32::Wide;

// "Привет" and "Жёлтый" in UTF-8, the program's own text.
const std::string kHello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
const std::string kYellow = "\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9";

std::vector<MarkRow> GivenMarks() {
  return {{"Bob", "STEAM_0:1:12345", "cheater", "aimbot", "14.12.2026 06:00"},
          {kHello, "STEAM_0:0:777", "suspicious", kYellow + " wallhack?", "13.12.2026 22:10"},
          {"Carl", "123456", "trusted", "", "01.12.2026 10:00"},
          {"Dora", "STEAM_0:1:99", "cheater", "speed", "02.12.2026 11:30"}};
}

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited <= ms; waited += 50, Sleep(50))
    if (done()) return true;
  return false;
}

// The dialog of that title once it is shown.
HWND WaitForDialog(const wchar_t* title, int ms = 10000) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        found = FindWindowW(L"#32770", title);
        return found != nullptr && IsWindowVisible(found);
      },
      ms);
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

bool Enabled(HWND dialog, int control) { return IsWindowEnabled(GetDlgItem(dialog, control)) != FALSE; }

void Click(HWND dialog, int control) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

void ClickNow(HWND dialog, int control) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, control)));
}

HWND List(HWND dialog) { return GetDlgItem(dialog, kControlMarksView); }

std::wstring CellOf(HWND list, int row, int column) {
  wchar_t text[512] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 512;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

std::vector<std::vector<std::wstring>> Rows(HWND dialog) {
  std::vector<std::vector<std::wstring>> rows;
  const int count = static_cast<int>(SendMessageW(List(dialog), LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    rows.emplace_back();
    for (int column = 0; column < 5; ++column) rows.back().push_back(CellOf(List(dialog), row, column));
  }
  return rows;
}

// The row shows the mark, every cell compared wide as it was read (and as UTF-8 so that a failure prints).
void CheckRow(const std::vector<std::vector<std::wstring>>& rows, std::size_t row, const MarkRow& mark, int line) {
  if (row >= rows.size()) {
    std::printf("FAIL line %d: no row %zu\n", line, row);
    ++win32_tests::Failures();
    return;
  }
  const std::string expected[] = {mark.name, mark.id, mark.verdict, mark.note, mark.date};
  for (std::size_t column = 0; column < 5; ++column) {
    const std::string what = "row " + std::to_string(row) + ", column " + std::to_string(column);
    win32_tests::CheckEqual(Utf8(rows[row][column]), expected[column], what.c_str(), __FILE__, line);
    win32_tests::Check(rows[row][column] == Wide(expected[column]), (what + " read wide").c_str(), __FILE__, line);
  }
}

// Exactly these rows selected, as a click with Ctrl leaves them.
void SelectRows(HWND dialog, const std::vector<int>& rows) {
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageW(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  for (int row : rows) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = LVIS_SELECTED;
    SendMessageW(List(dialog), LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  }
}

std::vector<int> SelectedRows(HWND dialog) {
  std::vector<int> rows;
  for (int row = -1; (row = static_cast<int>(SendMessageW(List(dialog), LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                           LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  return rows;
}

bool Centred(HWND window, HWND on) {
  RECT a{}, b{};
  GetWindowRect(window, &a);
  GetWindowRect(on, &b);
  return std::abs((a.left + a.right) - (b.left + b.right)) <= 2 && std::abs((a.top + a.bottom) - (b.top + b.bottom)) <= 2;
}

// A user who gives up at a failed check closes the dialogs, so that the test ends with its failures.
struct GivingUp {
  bool done = false;
  ~GivingUp() {
    if (done) return;
    for (const wchar_t* title : {L"My marks", L"Export my marks"})
      if (HWND window = FindWindowW(L"#32770", title); window != nullptr)
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
};

void RemovingUser(HWND mainWindow) {
  GivingUp givingUp;
  HWND dialog = WaitForDialog(L"My marks");
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  CHECK(Centred(dialog, mainWindow));
  CHECK(GetWindow(dialog, GW_OWNER) == mainWindow);

  HWND list = List(dialog);
  const LONG style = GetWindowLongW(list, GWL_STYLE);
  CHECK((style & LVS_TYPEMASK) == LVS_REPORT);
  CHECK((style & LVS_SINGLESEL) == 0);
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  CHECK_EQ(static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)), 5);
  const char* headings[] = {"Name", "Id", "Verdict", "Note", "Date"};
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
  CHECK_EQ(Text(GetDlgItem(dialog, kControlMarksRemove)), std::string("Remove"));
  CHECK_EQ(Text(GetDlgItem(dialog, IDOK)), std::string("OK"));
  CHECK_EQ(Text(GetDlgItem(dialog, IDCANCEL)), std::string("Cancel"));

  const std::vector<MarkRow> marks = GivenMarks();
  auto rows = Rows(dialog);
  CHECK_EQ(rows.size(), 4u);
  for (std::size_t row = 0; row < marks.size(); ++row) CheckRow(rows, row, marks[row], __LINE__);
  CHECK(!Enabled(dialog, kControlMarksRemove));  // nothing selected yet

  // The last row alone: the row before it takes the selection.
  SelectRows(dialog, {3});
  CHECK(Enabled(dialog, kControlMarksRemove));
  ClickNow(dialog, kControlMarksRemove);
  rows = Rows(dialog);
  CHECK_EQ(rows.size(), 3u);
  for (std::size_t row = 0; row < 3; ++row) CheckRow(rows, row, marks[row], __LINE__);
  CHECK(SelectedRows(dialog) == std::vector<int>{2});

  // Two rows at once, the first and the last: the one between stays.
  SelectRows(dialog, {0, 2});
  CHECK(SelectedRows(dialog) == (std::vector<int>{0, 2}));
  CHECK(Enabled(dialog, kControlMarksRemove));
  ClickNow(dialog, kControlMarksRemove);
  rows = Rows(dialog);
  CHECK_EQ(rows.size(), 1u);
  CheckRow(rows, 0, marks[1], __LINE__);

  // Nothing selected: Remove greys and removes nothing when pressed anyway.
  SelectRows(dialog, {});
  CHECK(!Enabled(dialog, kControlMarksRemove));
  ClickNow(dialog, kControlMarksRemove);
  CHECK_EQ(Rows(dialog).size(), 1u);

  givingUp.done = true;
  Click(dialog, IDOK);
}

void LeavingUser(const std::function<void(HWND)>& leave) {
  GivingUp givingUp;
  HWND dialog = WaitForDialog(L"My marks");
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  SelectRows(dialog, {0, 1});
  ClickNow(dialog, kControlMarksRemove);
  CHECK_EQ(Rows(dialog).size(), 2u);
  givingUp.done = true;
  leave(dialog);
}

// The edit that takes the file name: a combo box's edit on Windows, an edit of its own in Wine.
HWND FileNameEdit(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13); combo != nullptr) {
    if (HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr); edit != nullptr) return edit;
    return combo;
  }
  return GetDlgItem(dialog, edt1);
}

std::string ComboItem(HWND combo, int index) {
  wchar_t text[256] = {};
  if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >= 256) return "(too long)";
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
  return Utf8(text);
}

void TypeFileName(HWND dialog, const std::wstring& name) {
  SendMessageW(FileNameEdit(dialog), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

// A message box owned by the dialog (the question before a file is replaced).
HWND OwnedBox(HWND dialog) {
  struct Search {
    HWND owner;
    HWND found;
  } search{dialog, nullptr};
  EnumThreadWindows(
      GetWindowThreadProcessId(dialog, nullptr),
      [](HWND window, LPARAM param) -> BOOL {
        auto* search = reinterpret_cast<Search*>(param);
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (window != search->owner && GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) &&
            lstrcmpW(className, L"#32770") == 0) {
          search->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Checks what the dialog shows, tries to replace a file that is there and declines, then saves under a
// new name typed without its extension.
void SavingUser(HWND mainWindow, const std::wstring& existing, const std::wstring& typed) {
  GivingUp givingUp;
  HWND dialog = WaitForDialog(L"Export my marks", 20000);
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  CHECK(GetWindow(dialog, GW_OWNER) == mainWindow);
  HWND edit = FileNameEdit(dialog);
  CHECK(edit != nullptr);
  CHECK_EQ(Text(edit), std::string("zandrovel-marks.json"));
  HWND types = GetDlgItem(dialog, cmb1);
  CHECK(types != nullptr);
  CHECK_EQ(static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0)), 1);
  CHECK_EQ(ComboItem(types, 0), std::string("JSON player list (*.json)"));

  // A file that is there: asked first, and No keeps the dialog open.
  TypeFileName(dialog, existing);
  Click(dialog, IDOK);
  HWND box = nullptr;
  CHECK(WaitUntil([&] { return (box = OwnedBox(dialog)) != nullptr; }));
  if (box != nullptr) {
    std::printf("replace question: %s\n", Text(GetDlgItem(box, 0xFFFF)).c_str());
    CHECK(GetDlgItem(box, IDNO) != nullptr);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    CHECK(WaitUntil([&] { return !IsWindow(box); }));
  }
  CHECK(IsWindow(dialog) && IsWindowVisible(dialog));

  TypeFileName(dialog, typed);
  givingUp.done = true;
  Click(dialog, IDOK);
  CHECK(Gone(L"Export my marks"));
}

void CancellingUser(const std::function<void(HWND)>& leave) {
  GivingUp givingUp;
  HWND dialog = WaitForDialog(L"Export my marks", 20000);
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  TypeFileName(dialog, L"never");
  givingUp.done = true;
  leave(dialog);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::wstring CurrentDirectory() {
  wchar_t folder[MAX_PATH * 2] = {};
  GetCurrentDirectoryW(MAX_PATH * 2, folder);
  return folder;
}

}  // namespace

int main() {
  platform::win32::Win32Host host(GetModuleHandleW(nullptr));
  host.SetAppTitle("Zandrovel");
  win32_tests::QuietEvents events;
  CHECK(host.CreateMainWindow(events));
  HWND mainWindow = FindWindowW(L"TfrmZV", nullptr);
  CHECK(mainWindow != nullptr);
  host.ShowMainWindow();

  {
    std::printf("my marks: removing\n");
    std::thread user(RemovingUser, mainWindow);
    const auto removed = host.ShowMarksDialog(GivenMarks());
    user.join();
    CHECK(removed.has_value());
    if (removed) CHECK(*removed == (std::vector<std::size_t>{0, 2, 3}));
  }

  const std::pair<const char*, std::function<void(HWND)>> leaves[] = {
      {"Cancel", [](HWND dialog) { Click(dialog, IDCANCEL); }},
      {"close box", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
      {"Escape",
       [](HWND dialog) {
         HWND list = List(dialog);
         PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 1);
         PostMessageW(list, WM_KEYUP, VK_ESCAPE, 1 | (3u << 30));
       }},
  };
  for (const auto& [name, leave] : leaves) {
    std::printf("my marks: leaving by %s\n", name);
    std::thread user(LeavingUser, std::cref(leave));
    const auto removed = host.ShowMarksDialog(GivenMarks());
    user.join();
    CHECK(!removed.has_value());
  }

  {
    // Nothing marked: an empty list, and OK removes nothing.
    std::printf("my marks: none\n");
    std::thread user([] {
      GivingUp givingUp;
      HWND dialog = WaitForDialog(L"My marks");
      CHECK(dialog != nullptr);
      if (dialog == nullptr) return;
      CHECK_EQ(Rows(dialog).size(), 0u);
      CHECK(!Enabled(dialog, kControlMarksRemove));
      givingUp.done = true;
      Click(dialog, IDOK);
    });
    const auto removed = host.ShowMarksDialog({});
    user.join();
    CHECK(removed.has_value() && removed->empty());
  }

  {
    std::printf("save dialog: saving\n");
    const std::wstring folder = CurrentDirectory();
    const std::wstring existing = folder + L"\\existing";
    HANDLE file = CreateFileW((existing + L".json").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    CHECK(file != INVALID_HANDLE_VALUE);
    CloseHandle(file);
    const std::wstring typed = folder + L"\\" + Wide(kYellow);
    std::thread user(SavingUser, mainWindow, existing, typed);
    const auto path = host.ShowSaveFileDialog("Export my marks", "zandrovel-marks.json", "JSON player list (*.json)",
                                              "*.json");
    user.join();
    CHECK(path.has_value());
    if (path) {
      std::printf("saved as: %s\n", path->c_str());
      CHECK(EndsWith(*path, "\\" + kYellow + ".json"));
      CHECK_EQ(*path, Utf8(typed) + ".json");
    }
    CHECK(CurrentDirectory() == folder);  // browsing never moves the program's own folder
    DeleteFileW((existing + L".json").c_str());
  }

  const std::pair<const char*, std::function<void(HWND)>> cancels[] = {
      {"Cancel", [](HWND dialog) { Click(dialog, IDCANCEL); }},
      {"close box", [](HWND dialog) { PostMessageW(dialog, WM_CLOSE, 0, 0); }},
  };
  for (const auto& [name, leave] : cancels) {
    std::printf("save dialog: leaving by %s\n", name);
    std::thread user(CancellingUser, std::cref(leave));
    const auto path = host.ShowSaveFileDialog("Export my marks", "zandrovel-marks.json", "JSON player list (*.json)",
                                              "*.json");
    user.join();
    CHECK(!path.has_value());
  }

  return win32_tests::Summary();
}
