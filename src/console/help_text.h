// The list of the program's console commands: shown in the log pane at start and, for "zvhelp", in the
// game's console, where the player looks for it.
#pragma once

#include <string>
#include <vector>

namespace console {

// The list as the log pane shows it: a heading, an empty line, then one line per command that this run
// offers, the command and its description separated by tabs.
std::vector<std::string> HelpLines();

// The line with its tabs turned into blanks up to the next tab stop (every 8 characters), as the log pane
// lays it out: the game's console shows no tabs, and a line of the answer may hold no control character.
std::string ExpandTabs(const std::string& line);

// The game's answer to "zvhelp": the list as echo lines.
std::vector<std::string> HelpAnswer();

}  // namespace console
