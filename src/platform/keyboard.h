// Folder platform: the keyboard as the program types on it for the player (the trigger key, Print Screen)
// and reads the keys the player holds.
#pragma once

#include <cstdint>

namespace platform {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Keyboard input as the user types it: key down, then key up, with the layout's scan code; false when
  // the system did not take both events.
  virtual bool PressKey(std::uint8_t virtualKey) = 0;
  // A key-down and then a key-up event of the key, both with the given scan code; false when the system did
  // not take both.
  virtual bool KeyPress(std::uint8_t virtualKey, std::uint8_t scanCode) = 0;
  // Whether the key is held down right now, whichever program has the keyboard.
  virtual bool IsKeyDown(std::uint8_t virtualKey) = 0;
};

}  // namespace platform
