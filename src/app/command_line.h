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

// True when an argument, ignoring case, is "-restart" or "/restart": a running instance started this process
// to run in another mod directory and gives its single-instance mutex up for it.
bool HasRestartOption(const std::vector<std::string>& args);

// The arguments without every "-name" (or "/name", any case), and its value when it takes one.
std::vector<std::string> WithoutOption(const std::vector<std::string>& args, const std::string& name, bool takesValue);

// Applies the options to the globals, left to right; unknown arguments are ignored. Options are
// case-insensitive and start with "-" or "/"; "-dir" and "-autoname" take the next argument when there is
// one, and "-dir" appends one backslash to it. "-steamdir" names a mod directory found through Steam by the run
// that started this one (an update's or a restart's): it is taken while it still is one.
void ReadOptions(const std::vector<std::string>& args, core::Options& globals);

}  // namespace app
