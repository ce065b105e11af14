// Answers to the player: console lines written into out.cfg, and the trigger key that makes the game run
// that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* OutFileName = "out.cfg";
// Window class of the game's main window.
inline constexpr const char* GameWindowClass = "Half-Life";
// Prefix of a tagged answer line; the line ends with a closing double quote.
inline constexpr const char* EchoTag = "echo \"[ZV] ";

// EchoTag + text + the closing quote.
std::string Tagged(const std::string& text);

// Virtual-key code of the trigger key: F1 to F11 for 1 to 11, F12 for every other value.
std::uint8_t TriggerKeyCode(int fkey);

// Replaces out.cfg with the text followed by CR LF; a failure is logged.
void WriteOutFile(const std::string& text);
// After 250 ms, presses and releases the trigger key, only when the game window is in front.
void PressTriggerKey();
// Writes the lines, each followed by CR LF, and presses the trigger key.
void SendAnswer(const std::vector<std::string>& lines);

}  // namespace game
