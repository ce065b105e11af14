// zvadd: the player adds an entry to the personal list custom.cfg from the game console.
#pragma once

#include <string>
#include <vector>

namespace checks {

// Appends text (what followed "zvadd", trimmed) to custom.cfg as a line of its own, without a line end
// after it, and fills lines, which must be empty, with the whole answer for the game. A Steam profile's
// address as the id is written as its account, STEAM_0:X:Y (a custom name looked up through the Steam Web
// API); a close during that lookup leaves lines empty.
void AddCustomLine(const std::string& text, std::vector<std::string>& lines);

}  // namespace checks
