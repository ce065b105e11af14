// The "Online services" dialog on the real Win32 API, played by a user on another thread: the Steam tick is
// greyed out while no key is typed and comes alive with one; its state comes back with OK; shown for the key
// ("Steam Web API key ..."), the key's field has the focus; the link beside it names the key page, and
// following it hands that address to the program.
#include <windows.h>
#undef MessageBox
#undef DrawText

#include <commctrl.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "check.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_host.h"
#include "quiet_events.h"

namespace {

using platform::win32::Utf8;

bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited <= ms; waited += 50, Sleep(50))
    if (done()) return true;
  return false;
}

HWND WaitForDialog() {
  HWND found = nullptr;
  WaitUntil([&] {
    found = FindWindowW(L"#32770", L"Online services");
    return found != nullptr && IsWindowVisible(found);
  });
  return found;
}

bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
bool Ticked(HWND dialog, int id) { return SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }

struct Seen {
  bool found = false;
  bool greyedWithoutKey = false, aliveWithKey = false, tickedAtStart = false;
  HWND focus = nullptr, keyField = nullptr;
  std::string linkUrl;
};

// No key: the tick is greyed out. A key typed: it comes alive; the user unticks it and presses OK.
void TickingUser(Seen& seen) {
  HWND dialog = WaitForDialog();
  if (dialog == nullptr) return;
  seen.found = true;
  seen.tickedAtStart = Ticked(dialog, kControlOnlineSteamInChecks);
  seen.greyedWithoutKey = !Enabled(dialog, kControlOnlineSteamInChecks);
  SendDlgItemMessageW(dialog, kControlOnlineSteamKey, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(L"0123456789abcdef0123456789abcdef"));
  seen.aliveWithKey = WaitUntil([&] { return Enabled(dialog, kControlOnlineSteamInChecks); }, 2000);
  SendMessageW(GetDlgItem(dialog, kControlOnlineSteamInChecks), BM_CLICK, 0, 0);
  SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

// Shown for the key: where the focus is, what the link names; then the link is followed and Cancel pressed.
void LinkUser(Seen& seen, DWORD dialogThread) {
  HWND dialog = WaitForDialog();
  if (dialog == nullptr) return;
  seen.found = true;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(dialogThread, &info)) seen.focus = info.hwndFocus;
  seen.keyField = GetDlgItem(dialog, kControlOnlineSteamKey);
  HWND link = GetDlgItem(dialog, kControlOnlineKeyLink);
  LITEM item{};
  item.mask = LIF_ITEMINDEX | LIF_URL;
  item.iLink = 0;
  if (SendMessageW(link, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) seen.linkUrl = Utf8(item.szUrl);
  // What the link control sends its parent when it is clicked.
  NMLINK click{};
  click.hdr.hwndFrom = link;
  click.hdr.idFrom = kControlOnlineKeyLink;
  click.hdr.code = NM_CLICK;
  click.item = item;
  SendMessageW(dialog, WM_NOTIFY, kControlOnlineKeyLink, reinterpret_cast<LPARAM>(&click));
  SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
}

}  // namespace

int main() {
  platform::win32::Win32Host host(GetModuleHandleW(nullptr));
  host.SetAppTitle("Zandrovel");
  win32_tests::QuietEvents events;
  CHECK(host.CreateMainWindow(events));
  host.ShowMainWindow();
  const std::function<bool(platform::OnlineServicesValues&)> accept = [](platform::OnlineServicesValues&) {
    return true;
  };

  {
    std::printf("online services: the Steam tick\n");
    platform::OnlineServicesValues values;
    Seen seen;
    std::thread user(TickingUser, std::ref(seen));
    const bool ok = host.ShowOnlineServicesDialog(values, accept);
    user.join();
    CHECK(seen.found);
    CHECK(seen.tickedAtStart);
    CHECK(seen.greyedWithoutKey);
    CHECK(seen.aliveWithKey);
    CHECK(ok);
    CHECK(!values.steamInChecks);
    CHECK_EQ(values.steamApiKey, std::string("0123456789abcdef0123456789abcdef"));
  }

  {
    std::printf("online services: a key set elsewhere\n");
    platform::OnlineServicesValues values;
    values.keyElsewhere = true;
    bool alive = false;
    std::thread user([&] {
      HWND dialog = WaitForDialog();
      alive = dialog != nullptr && Enabled(dialog, kControlOnlineSteamInChecks);
      if (dialog != nullptr) SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    });
    CHECK(!host.ShowOnlineServicesDialog(values, accept));
    user.join();
    CHECK(alive);
  }

  {
    std::printf("steam web api key: focus and link\n");
    platform::OnlineServicesValues values;
    values.focusKey = true;
    std::string opened;
    values.openLink = [&](const std::string& url) { opened = url; };
    Seen seen;
    std::thread user(LinkUser, std::ref(seen), GetCurrentThreadId());
    CHECK(!host.ShowOnlineServicesDialog(values, accept));
    user.join();
    CHECK(seen.found);
    CHECK(seen.focus != nullptr && seen.focus == seen.keyField);
    CHECK_EQ(seen.linkUrl, std::string("https://steamcommunity.com/dev/apikey"));
    CHECK_EQ(opened, std::string("https://steamcommunity.com/dev/apikey"));
  }
  return win32_tests::Summary();
}
