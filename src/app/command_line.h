// Reading the command line: the option flags, "-dir", "-autoname" and the argument line handed on to the
// next process of an update.
#pragma once

#include <string>
#include <vector>

#include "core/options.h"

namespace app {

// Each argument preceded by one blank. An argument that holds a blank or a double quote, or is empty, is
// quoted by the Windows command-line rules so that the next process reads the same arguments back.
std::string MakeArgLine(const std::vector<std::string>& args);

// True when an argument, ignoring case, is "-close" or "/close".
bool HasCloseOption(const std::vector<std::string>& args);

// Applies the options to the globals, left to right; unknown arguments are ignored. Options are
// case-insensitive and start with "-" or "/"; "-dir" and "-autoname" take the next argument when there is
// one, and "-dir" appends one backslash to it.
void ReadOptions(const std::vector<std::string>& args, core::Options& globals);

}  // namespace app
