/*
 * Cuts console text with one left-to-right scan per function, each keeping a quoted flag that
 * flips at every double quote. SplitCommands cuts a line at unquoted ';', SplitArguments cuts a
 * command at unquoted blanks, and TextAfterName keeps the raw rest of a command after its name. No
 * function fails: empty input gives an empty vector or string.
 */
#include "command_line.h"

#include <cctype>

namespace hlsim {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Trim(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace

std::vector<std::string> SplitCommands(const std::string& line) {
  std::vector<std::string> commands;
  std::string current;
  bool quoted = false;
  for (char c : line) {
    // Quotes stay in the command text here; only SplitArguments removes them. Example: echo "a;b";
    // bind f1 x gives echo "a;b" and bind f1 x.
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      commands.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The text after the last ';' is a command too; blank pieces, as between two ';' in a row, are
  // dropped below.
  commands.push_back(current);

  std::vector<std::string> kept;
  for (const std::string& command : commands)
    if (std::string trimmed = Trim(command); !trimmed.empty()) kept.push_back(trimmed);
  return kept;
}

std::vector<std::string> SplitArguments(const std::string& command) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  bool inArgument = false;  // true also for an argument that so far is only ""
  for (char c : command) {
    // A quote inside a word does not split it: a"b c"d is the single argument ab cd.
    if (c == '"') {
      quoted = !quoted;
      inArgument = true;
    } else if (IsBlank(c) && !quoted) {
      if (inArgument) arguments.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(current);
  return arguments;
}

std::string TextAfterName(const std::string& command) {
  std::size_t i = 0;
  while (i < command.size() && IsBlank(command[i])) ++i;
  bool quoted = false;
  // Skips the name with any quoted blanks in it, so say  "hi there" gives "hi there", quotes kept.
  while (i < command.size() && (quoted || !IsBlank(command[i]))) {
    if (command[i] == '"') quoted = !quoted;
    ++i;
  }
  return Trim(command.substr(i));
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string current;
  for (char c : text) {
    if (c == '\n') {
      // a CR LF b gives a and b; a LF LF gives a and an empty line, but a final LF adds no empty
      // line after it.
      if (!current.empty() && current.back() == '\r') current.pop_back();
      lines.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) {
    if (current.back() == '\r') current.pop_back();
    lines.push_back(current);
  }
  return lines;
}

std::string Lower(std::string text) {
  // The cast to unsigned char keeps bytes above 127 out of the negative range, which tolower and
  // toupper do not accept.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Join(const std::vector<std::string>& words, std::size_t first) {
  std::string joined;
  for (std::size_t i = first; i < words.size(); ++i) {
    if (i > first) joined += ' ';
    joined += words[i];
  }
  return joined;
}

}  // namespace hlsim
