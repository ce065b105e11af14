// The keyboard state the trigger key looks at, on the real input calls under Wine: a held Alt is seen as
// down until it is let go, and the trigger key's press leaves a held Ctrl down.
#include <windows.h>

#include "check.h"
#include "platform/win32/win32_host.h"

namespace {

void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
  Sleep(50);
}

}  // namespace

void CheckKeys(platform::win32::Win32Host& host) {
  CHECK(!host.IsKeyDown(VK_MENU));
  SendKey(VK_MENU, false);
  CHECK(host.IsKeyDown(VK_MENU));
  SendKey(VK_MENU, true);
  CHECK(!host.IsKeyDown(VK_MENU));

  // The player ducks (Ctrl) while the trigger key goes out: Ctrl stays down.
  SendKey(VK_CONTROL, false);
  CHECK(host.PressKey(VK_F12));
  Sleep(50);
  CHECK(host.IsKeyDown(VK_CONTROL));
  CHECK(!host.IsKeyDown(VK_F12));
  SendKey(VK_CONTROL, true);
  CHECK(!host.IsKeyDown(VK_CONTROL));
}
