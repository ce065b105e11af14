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

// Replaces out.cfg with the text followed by CR LF; a failure is logged. An answer that waited for the
// game's return to the front is replaced, and its late key press dropped.
void WriteOutFile(const std::string& text);
// Alt held by the player turns the trigger key into a system key (Alt+F4 closes the game): the key waits
// for Alt's release, looking every AltCheckInterval ms for at most AltWaitLimit ms. Alt still held after
// that, the key is not pressed; out.cfg waits for the player's own press of the key.
inline constexpr std::uint32_t AltCheckInterval = 50;
inline constexpr std::uint32_t AltWaitLimit = 2000;
inline constexpr std::uint8_t AltKeyCode = 0x12;
// Waits while Alt is held, as above; true when Alt is up (at once or within the limit) and the program is
// not closing.
bool WaitForAltRelease();

// What a trigger key does when the game window is there but not in front (minimised, another window over
// it): out.cfg then waits for the player's own press of the key.
enum class WhenInBackground {
  // The log pane says so (NotInFrontLine), and the key is pressed when the same game window comes back to
  // the front within LatePressLimitMs.
  PressWhenBack,
  // Said, never pressed late: a said report line or an answer that holds a vote could reach another
  // server by then, and of a said report only the last line would be left.
  TellOnly,
  // Neither said nor pressed late: a further line of an answer that has been told already.
  Quiet,
};
enum class KeyResult { Pressed, NotInFront, NotPressed };

inline constexpr std::uint32_t LatePressLimitMs = 30000;
// The log line of an answer that waits; n is the number of the trigger key.
std::string NotInFrontLine(int fkey);

// After 250 ms, presses and releases the trigger key, only when the game window (game_window.h) is in
// front and Alt is not held (WaitForAltRelease). Keys the player holds otherwise (Ctrl and Shift duck and
// walk in the game) are left as they are. The first time a game window is found, its rights are compared
// with this program's. A game in the background is handled as whenInBackground says.
KeyResult PressTriggerKey(WhenInBackground whenInBackground = WhenInBackground::PressWhenBack);
// Writes the lines, each followed by CR LF, and presses the trigger key.
void SendAnswer(const std::vector<std::string>& lines,
                WhenInBackground whenInBackground = WhenInBackground::PressWhenBack);

// tmrLatePress: while an answer waits, looks whether its game window is back in front and then presses the
// key; gives up after LatePressLimitMs. A new answer (WriteOutFile) or a close ends the wait.
void tmrLatePressTimer();

}  // namespace game
