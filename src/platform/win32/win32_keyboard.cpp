// Keys typed for the player and the keys the player holds.

#include "platform/win32/win32_host.h"

namespace platform::win32 {

bool Win32Host::PressKey(std::uint8_t virtualKey) {
  return KeyPress(virtualKey, static_cast<std::uint8_t>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)));
}

// The high bit says the key is down now; the low bit (pressed since the last call) is not to be relied on.
bool Win32Host::IsKeyDown(std::uint8_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

bool Win32Host::KeyPress(std::uint8_t virtualKey, std::uint8_t scanCode) {
  INPUT keys[2] = {};
  for (INPUT& key : keys) {
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = virtualKey;
    key.ki.wScan = scanCode;
  }
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;  // a key left down stays down for every program
  return SendInput(2, keys, sizeof(INPUT)) == 2;
}

}  // namespace platform::win32
