/*
 * Text helpers for case folding, trimming, prefix tests and line splitting.
 */
#include "shell/text.h"

#include <algorithm>
#include <cctype>

namespace shell {

std::string LowerCase(std::string text) {
  // Each char goes through unsigned char first, because std::tolower does not accept negative
  // values other than EOF.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  auto first = std::find_if_not(text.begin(), text.end(), blank);
  // base() points one past the last non-blank; for an all-blank text first is end and last is
  // begin, hence the empty result.
  auto last = std::find_if_not(text.rbegin(), text.rend(), blank).base();
  return first < last ? std::string(first, last) : std::string();
}

}  // namespace shell

namespace shell {

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::vector<std::string> SplitTextLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // CR, LF and CR LF each end a line, and a last piece without a break is kept, so a CR LF b LF LF
  // c gives a, b, an empty line and c.
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] != '\r' && content[i] != '\n') continue;
    lines.push_back(content.substr(start, i - start));
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < content.size()) lines.push_back(content.substr(start));
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  // Every line, the last too, ends in CR LF, which SplitTextLines reads back as the same lines.
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace shell
