// The keyboard in native tests: the keys the program typed, and the keys the test has the player hold.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

namespace testing_support {

class FakeKeyboard : public platform::Keyboard {
 public:
  bool inputWorks = true;                        // the system takes the keys
  std::set<std::uint8_t> keysDown;               // the keys the player holds
  std::function<void(std::uint8_t)> onKeyPress;  // the system's answer to a key (a Print Screen picture, say)

  std::vector<std::uint8_t> keys;                                 // PressKey: the keys in order
  std::vector<std::pair<std::uint8_t, std::uint8_t>> keyPresses;  // KeyPress: virtual key and scan code
  std::vector<std::uint8_t> keyQueries;

  // Both end with the key's key-up event, which releases the key for every program, a held one too.
  bool PressKey(std::uint8_t virtualKey) override {
    keys.push_back(virtualKey);
    if (inputWorks) keysDown.erase(virtualKey);
    return inputWorks;
  }
  bool KeyPress(std::uint8_t virtualKey, std::uint8_t scanCode) override {
    keyPresses.push_back({virtualKey, scanCode});
    if (inputWorks) keysDown.erase(virtualKey);
    if (onKeyPress) onKeyPress(virtualKey);
    return inputWorks;
  }
  bool IsKeyDown(std::uint8_t virtualKey) override {
    keyQueries.push_back(virtualKey);
    return keysDown.count(virtualKey) > 0;
  }
};

}  // namespace testing_support
