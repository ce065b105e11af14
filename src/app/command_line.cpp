/*
 * Parses the command line and builds it again for the next process. OptionName turns an argument
 * into a lower-cased option name, or into nothing; the option queries, WithoutOption and
 * ReadOptions all compare against that name. MakeArgLine quotes through QuoteArgument, so that the
 * arguments read back unchanged under the Windows quoting rules.
 */
#include "app/command_line.h"

#include <algorithm>

#include "core/text.h"

namespace app {
namespace {

// "-name" or "/name" with the name lower-cased, or "" when the argument is no option.
std::string OptionName(const std::string& arg) {
  // "-" alone and arguments without a leading "-" or "/" give "". "/DIR" gives "dir", while
  // "--dir" gives "-dir", which matches no option.
  if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) return "";
  return core::LowerCase(arg.substr(1));
}

std::string QuoteArgument(const std::string& arg) {
  // An argument that is not empty and holds no blank, tab or double quote is passed on as it
  // stands.
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  // Backslashes are literal except before a double quote, where they must be doubled.
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // A quote is escaped by doubling the backslashes before it and adding one more: a\" becomes
    // a\\\".
    if (c == '"')
      quoted.append(backslashes * 2 + 1, '\\');
    else
      quoted.append(backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

}  // namespace

std::string MakeArgLine(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& arg : args) line += " " + QuoteArgument(arg);
  return line;
}

bool HasCloseOption(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& arg) { return OptionName(arg) == "close"; });
}

bool HasRestartOption(const std::vector<std::string>& args) {
  return std::any_of(args.begin(), args.end(), [](const std::string& arg) { return OptionName(arg) == "restart"; });
}

std::vector<std::string> WithoutOption(const std::vector<std::string>& args, const std::string& name, bool takesValue) {
  std::vector<std::string> kept;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (OptionName(args[i]) != name) {
      kept.push_back(args[i]);
    } else if (takesValue && i + 1 < args.size()) {
      ++i;
    }
  }
  return kept;
}

void ReadOptions(const std::vector<std::string>& args, core::Options& g) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string name = OptionName(args[i]);
    // A valued option given last matches no branch below and is ignored.
    const bool hasValue = i + 1 < args.size();
    if (name == "debug")
      g.OptDebug = true;
    else if (name == "winamp")
      g.OptWinamp = true;
    else if (name == "nowinamp")
      g.OptNoWinamp = true;
    else if (name == "cmdmenu")
      g.OptCmdMenu = true;
    else if (name == "noirc")
      g.OptNoIrc = true;
    else if (name == "high")
      g.OptHigh = true;
    else if (name == "lag1")
      g.OptLag1 = true;
    else if (name == "lag2")
      g.OptLag2 = true;
    else if (name == "lag3")
      g.OptLag3 = true;
    else if (name == "cwait")
      g.OptCwait = true;
    else if (name == "lowrate")
      g.LineSpeed = 400;
    else if (name == "dir" && hasValue) {
      // "-dir cstrike" gives "cstrike\".
      g.ModDir = args[++i] + "\\";
      g.DirGiven = true;
    }
    else if (name == "steamdir" && hasValue)
      g.SteamDirArg = args[++i];
    else if (name == "autoname" && hasValue)
      g.AutoexecName = args[++i];
  }
}

}  // namespace app
