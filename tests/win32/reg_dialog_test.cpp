// The credentials dialog TfrmReg on the real Win32 API: the shell dialog font, the stored values shown, the
// password masked, OK enabled only after a change with both edits filled, and the typed values returned.
#include <windows.h>
#undef MessageBox
#undef DrawText

#include <string>
#include <thread>

#include "check.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/win32_host.h"

namespace {

struct Seen {
  bool found = false;
  bool masked = false;
  bool okAtFirst = true;
  bool okWithEmptyPassword = true;
  bool okAfterTyping = false;
  std::string name;
  std::string fontFace;
};

std::string Text(HWND window) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Plays the user on another thread while the dialog runs its modal loop.
void User(Seen& seen) {
  HWND dialog = nullptr;
  for (int i = 0; i < 200 && dialog == nullptr; ++i, Sleep(50))
    dialog = FindWindowA("#32770", "Enter registration data");
  if (dialog == nullptr) return;
  seen.found = true;
  HWND name = GetDlgItem(dialog, kControlRegName);
  HWND pass = GetDlgItem(dialog, kControlRegPass);
  HWND ok = GetDlgItem(dialog, IDOK);
  seen.masked = (GetWindowLongA(pass, GWL_STYLE) & ES_PASSWORD) != 0;
  LOGFONTA font{};
  GetObjectA(reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)), sizeof font, &font);
  seen.fontFace = font.lfFaceName;
  seen.name = Text(name);
  seen.okAtFirst = IsWindowEnabled(ok);
  SendMessageA(pass, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
  seen.okWithEmptyPassword = IsWindowEnabled(ok);
  SendMessageA(pass, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("new pass"));
  seen.okAfterTyping = IsWindowEnabled(ok);
  SendMessageA(ok, BM_CLICK, 0, 0);
}

}  // namespace

void CheckRegDialog(platform::win32::Win32Host& host) {
  Seen seen;
  std::thread user(User, std::ref(seen));
  const auto typed = host.ShowRegDialog("me@example.org", "old pass");
  user.join();
  CHECK(seen.found);
  CHECK(seen.masked);
  // DS_SHELLFONT takes effect only with the face "MS Shell Dlg"; Windows then uses "MS Shell Dlg 2".
  CHECK(seen.fontFace == "MS Shell Dlg 2" || seen.fontFace == "MS Shell Dlg");
  CHECK_EQ(seen.name, std::string("me@example.org"));
  CHECK(!seen.okAtFirst);
  CHECK(!seen.okWithEmptyPassword);
  CHECK(seen.okAfterTyping);
  CHECK(typed.has_value());
  if (typed) {
    CHECK_EQ(typed->name, std::string("me@example.org"));
    CHECK_EQ(typed->pass, std::string("new pass"));
  }
}
