// Every dialog of the main window keeps letters outside the ANSI code page: Cyrillic values handed to the
// dialog read back wide from its controls as they were, and a Cyrillic text typed into a control comes
// back to the program as the same UTF-8. A dialog made or filled through the ANSI calls shows them as
// question marks or as single-byte garbage instead.
#include <windows.h>
#undef MessageBox
#undef DrawText

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "check.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_host.h"

namespace {

using platform::win32::Utf8;
using platform::win32::Wide;

// "Привет" and "Жёлтый" in UTF-8, the program's own text.
const std::string kHello = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";
const std::string kYellow = "\xD0\x96\xD1\x91\xD0\xBB\xD1\x82\xD1\x8B\xD0\xB9";

std::string Hello(int n) { return kHello + " " + std::to_string(n); }

// What the user's side does with one dialog: the controls whose texts it reads back, the control it types
// into (0: none) and the button it presses (0: the close box).
struct Play {
  const wchar_t* title;
  std::vector<int> read;
  int typedControl = 0;
  int button = IDOK;
};

struct Seen {
  bool found = false;
  std::vector<std::pair<int, std::wstring>> texts;
};

std::wstring WideText(HWND window) {
  wchar_t text[1024] = {};
  GetWindowTextW(window, text, 1024);
  return text;
}

// Plays the user on another thread while the dialog runs its modal loop.
void User(const Play& play, Seen& seen) {
  HWND dialog = nullptr;
  for (int i = 0; i < 200 && dialog == nullptr; ++i, Sleep(50)) dialog = FindWindowW(L"#32770", play.title);
  if (dialog == nullptr) return;
  seen.found = true;
  for (int control : play.read) seen.texts.emplace_back(control, WideText(GetDlgItem(dialog, control)));
  if (play.typedControl != 0)
    SendMessageW(GetDlgItem(dialog, play.typedControl), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(kYellow).c_str()));
  if (play.button == 0)
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  else
    SendMessageW(GetDlgItem(dialog, play.button), BM_CLICK, 0, 0);
}

// Runs the dialog through show() while the user plays, then checks every control read back against the
// text expected in it.
template <typename Show>
void RunWith(const Play& play, const std::vector<std::pair<int, std::string>>& expected, Show show) {
  Seen seen;
  std::thread user(User, std::cref(play), std::ref(seen));
  show();
  user.join();
  CHECK(seen.found);
  if (!seen.found) return;
  CHECK_EQ(seen.texts.size(), expected.size());
  for (std::size_t i = 0; i < expected.size() && i < seen.texts.size(); ++i) {
    CHECK_EQ(seen.texts[i].first, expected[i].first);
    // Compared as UTF-8 so that a failure prints readably; the text itself was read wide.
    CHECK_EQ(Utf8(seen.texts[i].second), expected[i].second);
    CHECK(seen.texts[i].second == Wide(expected[i].second));
  }
}

}  // namespace

void CheckDialogTexts(platform::win32::Win32Host& host) {
  // The about box: its lines in its read-only edit.
  RunWith({L"About", {kControlAboutText}, 0, 0}, {{kControlAboutText, Hello(1) + "\r\n" + Hello(2)}},
          [&] { host.ShowAboutBox({Hello(1), Hello(2)}); });

  // The manual search: a typed Cyrillic word is searched as it was typed.
  {
    platform::SearchDialogResult typed;
    RunWith({L"Search for players", {}, kControlSearchEdit}, {}, [&] { typed = host.ShowSearchDialog(); });
    CHECK(typed.has_value());
    if (typed) CHECK_EQ(*typed, kYellow);
  }

  // The credentials.
  {
    std::optional<platform::Credentials> typed;
    RunWith({L"Enter registration data", {kControlRegName, kControlRegPass}, kControlRegPass},
            {{kControlRegName, Hello(1)}, {kControlRegPass, Hello(2)}},
            [&] { typed = host.ShowRegDialog(Hello(1), Hello(2)); });
    CHECK(typed.has_value());
    if (typed) {
      CHECK_EQ(typed->name, Hello(1));
      CHECK_EQ(typed->pass, kYellow);
    }
  }

  // The IRC settings: every text field shows its value and hands it back.
  {
    platform::IrcDialogValues values;
    values.ircEnabled = true;
    values.host = Hello(1);
    values.port = Hello(2);
    values.channel = Hello(3);
    values.nick = Hello(4);
    values.altNick = Hello(5);
    values.userName = Hello(6);
    values.realName = Hello(7);
    platform::IrcDialogValues accepted;
    const std::function<bool(platform::IrcDialogValues&)> onOk = [&](platform::IrcDialogValues& v) {
      accepted = v;
      return true;
    };
    const Play play{L"IRC settings",
                    {kControlIrcHost, kControlIrcPort, kControlIrcChannel, kControlIrcNick, kControlIrcAltNick,
                     kControlIrcUserName, kControlIrcRealName},
                    kControlIrcRealName};
    bool ok = false;
    RunWith(play,
            {{kControlIrcHost, Hello(1)},
             {kControlIrcPort, Hello(2)},
             {kControlIrcChannel, Hello(3)},
             {kControlIrcNick, Hello(4)},
             {kControlIrcAltNick, Hello(5)},
             {kControlIrcUserName, Hello(6)},
             {kControlIrcRealName, Hello(7)}},
            [&] { ok = host.ShowIrcDialog(values, onOk); });
    CHECK(ok);
    CHECK_EQ(accepted.host, Hello(1));
    CHECK_EQ(accepted.channel, Hello(3));
    CHECK_EQ(accepted.userName, Hello(6));
    CHECK_EQ(accepted.realName, kYellow);
  }

  // The proxy settings, with a proxy and a login so that every field is in use.
  {
    platform::ProxyDialogValues values;
    values.type = 3;
    values.host = Hello(1);
    values.port = Hello(2);
    values.auth = true;
    values.user = Hello(3);
    values.pass = Hello(4);
    bool ok = false;
    RunWith({L"Proxy settings",
             {kControlSocksType, kControlSocksHost, kControlSocksPort, kControlSocksUser, kControlSocksPass},
             kControlSocksUser},
            {{kControlSocksType, "Socks 5"},
             {kControlSocksHost, Hello(1)},
             {kControlSocksPort, Hello(2)},
             {kControlSocksUser, Hello(3)},
             {kControlSocksPass, Hello(4)}},
            [&] { ok = host.ShowProxyDialog(values); });
    CHECK(ok);
    CHECK_EQ(values.type, 3);
    CHECK_EQ(values.host, Hello(1));
    CHECK_EQ(values.user, kYellow);
    CHECK_EQ(values.pass, Hello(4));
  }

  // The say command.
  {
    std::optional<std::string> typed;
    RunWith({L"Choose say command", {kControlSayCmd}, kControlSayCmd}, {{kControlSayCmd, Hello(1)}},
            [&] { typed = host.ShowSayCmdDialog(Hello(1)); });
    CHECK(typed.has_value());
    if (typed) CHECK_EQ(*typed, kYellow);
  }

  // The online services.
  {
    platform::OnlineServicesValues values{Hello(1), Hello(2), Hello(3)};
    const std::function<bool(platform::OnlineServicesValues&)> onOk = [](platform::OnlineServicesValues&) {
      return true;
    };
    bool ok = false;
    RunWith({L"Online services", {kControlOnlineBannedList, kControlOnlineSearch, kControlOnlineSteamKey},
             kControlOnlineSearch},
            {{kControlOnlineBannedList, Hello(1)}, {kControlOnlineSearch, Hello(2)}, {kControlOnlineSteamKey, Hello(3)}},
            [&] { ok = host.ShowOnlineServicesDialog(values, onOk); });
    CHECK(ok);
    CHECK_EQ(values.bannedListUrl, Hello(1));
    CHECK_EQ(values.onlineSearchUrl, kYellow);
    CHECK_EQ(values.steamApiKey, Hello(3));
  }
}
