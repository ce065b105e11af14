// How the console cuts its input: a line into commands at ';' outside double quotes, a command into arguments
// at blanks, with double quotes grouping blanks and being removed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace hlsim {

// The commands of one console line, in order, trimmed; empty ones are dropped.
std::vector<std::string> SplitCommands(const std::string& line);

// The arguments of one command, the command name first. Text in quotes may hold blanks and ';'; the quotes
// themselves are removed, and "" makes an empty argument.
std::vector<std::string> SplitArguments(const std::string& command);

// The raw text after the command name, trimmed, quotes kept: what `say` sends.
std::string TextAfterName(const std::string& command);

// The lines of a file; LF and CR LF both end a line, and a last line without an end still counts.
std::vector<std::string> SplitLines(const std::string& text);

std::string Lower(std::string text);
std::string Upper(std::string text);

// words[first..] joined by one blank.
std::string Join(const std::vector<std::string>& words, std::size_t first);

}  // namespace hlsim
