#include "checks/list_entries.h"

namespace checks {
namespace {

constexpr std::string_view kBanid = "banid ";

std::string_view BeforeComment(std::string_view line) { return line.substr(0, line.find("//")); }

// core::TrimView, here where the compiler can inline it: a list of a million lines trims each line twice.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 32) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
  return text;
}

// The duration field is a few characters long: a plain loop finds its end sooner than a call to memchr.
std::size_t ShortFind(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == c) return i;
  return std::string_view::npos;
}

// The first "//": memchr looks for each "/" (the rest of a line is longer than the duration).
std::size_t FindSlashes(std::string_view text) {
  for (auto at = text.find('/'); at != std::string_view::npos; at = text.find('/', at + 1))
    if (at + 1 < text.size() && text[at + 1] == '/') return at;
  return std::string_view::npos;
}

}  // namespace

bool IsBanidLine(std::string_view line) { return Trimmed(line).starts_with(kBanid); }

bool IsCustomLine(std::string_view line) { return !Trimmed(BeforeComment(line)).empty(); }

std::optional<ListEntry> ParseBanidLine(std::string_view line) {
  std::string_view rest = Trimmed(line);
  if (!rest.starts_with(kBanid)) return std::nullopt;
  rest.remove_prefix(kBanid.size());
  // The duration field ends at the first blank; without a blank the rest is taken whole.
  if (auto blank = ShortFind(rest, ' '); blank != std::string_view::npos) rest.remove_prefix(blank + 1);
  ListEntry entry;
  if (auto slashes = FindSlashes(rest); slashes != std::string_view::npos) {
    entry.id = Trimmed(rest.substr(0, slashes));
    entry.comment = rest.substr(slashes + 2);
  } else {
    entry.id = Trimmed(rest);
  }
  if (entry.id.empty()) return std::nullopt;
  return entry;
}

std::optional<ListEntry> ParseCustomLine(std::string_view line) {
  const std::string_view text = Trimmed(BeforeComment(line));
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  ListEntry entry{Trimmed(text.substr(0, blank)), Trimmed(text.substr(blank + 1))};
  if (entry.id.empty() || entry.comment.empty()) return std::nullopt;
  return entry;
}

}  // namespace checks
