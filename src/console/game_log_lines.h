// What a line of the game's console log tells the automatic check: a player joined, a map started, or the
// game ran the program's script. The engine and the games print these lines themselves; a line a player
// typed or said only looks like one.
#pragma once

#include <string>
#include <string_view>

namespace console {

enum class GameLogEvent {
  None,
  Join,       // "{name} connected" (Counter-Strike), "{name} has joined the game" (Half-Life deathmatch)
  MapStart,   // the "Server #" line of the banner a server prints at every map start
  ScriptRan,  // "execing zv.cfg": the game ran this run's zv.cfg, so the trigger key is the program's
};

struct GameLogLine {
  GameLogEvent event = GameLogEvent::None;
  std::string name;  // who joined, as the line has it
};

// Reads one line of the log (without its line end). Chat ("{name} : {text}", or "{name}: {text}" in the
// deathmatch game) never counts, whatever its text says.
GameLogLine ReadGameLogLine(std::string_view line);

}  // namespace console
