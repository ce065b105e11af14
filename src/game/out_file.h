// Answers to the player: console lines written into out.cfg, and the trigger key that makes the game run
// that file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace game {

inline constexpr const char* OutFileName = "out.cfg";
// Prefix of a tagged answer line; the line ends with a closing double quote.
inline constexpr const char* EchoTag = "echo \"[ZV] ";

// Log lines of a trigger key that cannot reach the game.
inline constexpr const char* HigherRightsLine =
    "ERROR: Half-Life runs with higher rights (as administrator) than Zandrovel, so Windows blocks the keys "
    "Zandrovel presses in the game. Start both the same way: both as administrator or both normally !";
inline constexpr const char* KeyFailedLine = "ERROR: Could not press the trigger key in the game !";

// EchoTag + text + the closing quote.
std::string Tagged(const std::string& text);

// Virtual-key code of the trigger key: F1 to F11 for 1 to 11, F12 for every other value.
std::uint8_t TriggerKeyCode(int fkey);

// Replaces out.cfg with the text followed by CR LF; a failure is logged.
void WriteOutFile(const std::string& text);
// After 250 ms, presses and releases the trigger key, only when the game window (game_window.h) is in
// front. The first time a game window is found, its rights are compared with this program's.
void PressTriggerKey();
// Writes the lines, each followed by CR LF, and presses the trigger key.
void SendAnswer(const std::vector<std::string>& lines);

}  // namespace game
