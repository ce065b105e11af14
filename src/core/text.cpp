/*
 * Byte-wise helpers over std::string: ASCII case folding, trimming of codes 0 to 32, path
 * splitting, console-safe filtering and length-capped peer text, and line splitting and joining as
 * the game files use it.
 */
#include "core/text.h"

#include <algorithm>
#include <cctype>

namespace core {

// The lambda takes unsigned char, so bytes above 127 reach std::tolower as 128 to 255 rather than
// as negative values, which it does not accept.
std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The result is a view into the caller's text, which must outlive it; Trim copies the view into
// its own string.
std::string_view TrimView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

std::string Trim(const std::string& text) { return std::string(TrimView(text)); }

}  // namespace core

namespace core {

// A colon also counts as a separator, so "C:game.cfg" splits into "C:" and "game.cfg"; with no
// separator the directory is empty and FileNameOf returns the whole path.
std::string DirectoryOf(const std::string& path) {
  auto separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

std::string FileNameOf(const std::string& path) {
  auto separator = path.find_last_of("\\/:");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// rfind starting at 0 only tries position 0, so the prefix is tested without scanning the text; an
// empty prefix always matches.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ConsoleText(std::string text) {
  const auto breaks = [](char c) { return c == '"' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
  text.erase(std::remove_if(text.begin(), text.end(), breaks), text.end());
  return text;
}

std::string PeerText(std::string text) {
  text = ConsoleText(std::move(text));
  if (text.size() <= PeerTextMax) return text;
  // The cut begins at index 200 and steps back over continuation bytes (10xxxxxx): with a two-byte
  // letter at bytes 199 and 200, text[200] is a continuation byte, so 199 bytes stay.
  std::size_t end = PeerTextMax;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.resize(end);
  return text;
}

// "a\r\nb\rc\n" gives "a", "b", "c", and "a\n\nb" gives "a", "", "b"; a final line end adds no
// empty line.
std::vector<std::string> SplitTextLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') continue;
    lines.push_back(content.substr(start, i - start));
    // The LF of a CR LF pair is skipped here, so the pair ends one line and does not also make an
    // empty one.
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  // An empty list gives an empty text; any other result ends with CR LF, and SplitTextLines of it
  // returns the same lines.
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace core
