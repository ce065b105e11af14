#include "checks/list_entries.h"

#include "core/text.h"

namespace checks {
namespace {

constexpr std::string_view kBanid = "banid ";

std::string_view BeforeComment(std::string_view line) { return line.substr(0, line.find("//")); }

}  // namespace

bool IsBanidLine(std::string_view line) { return core::TrimView(line).starts_with(kBanid); }

bool IsCustomLine(std::string_view line) { return !core::TrimView(BeforeComment(line)).empty(); }

std::optional<ListEntry> ParseBanidLine(std::string_view line) {
  std::string_view rest = core::TrimView(line);
  if (!rest.starts_with(kBanid)) return std::nullopt;
  rest.remove_prefix(kBanid.size());
  // The duration field ends at the first blank; without a blank the rest is taken whole.
  if (auto blank = rest.find(' '); blank != std::string_view::npos) rest.remove_prefix(blank + 1);
  ListEntry entry;
  if (auto slashes = rest.find("//"); slashes != std::string_view::npos) {
    entry.id = core::TrimView(rest.substr(0, slashes));
    entry.comment = core::TrimView(rest.substr(slashes + 2));
  } else {
    entry.id = core::TrimView(rest);
  }
  if (entry.id.empty()) return std::nullopt;
  return entry;
}

std::optional<ListEntry> ParseCustomLine(std::string_view line) {
  const std::string_view text = core::TrimView(BeforeComment(line));
  const auto blank = text.find(' ');
  if (blank == std::string_view::npos) return std::nullopt;
  ListEntry entry{core::TrimView(text.substr(0, blank)), core::TrimView(text.substr(blank + 1))};
  if (entry.id.empty() || entry.comment.empty()) return std::nullopt;
  return entry;
}

}  // namespace checks
