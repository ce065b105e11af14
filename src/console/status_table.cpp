#include "console/status_table.h"

#include "core/text.h"

namespace console {
namespace {

// The text before the first separator (empty when there is none); the rest after it.
std::string_view TakeBefore(std::string_view& text, char separator) {
  auto at = text.find(separator);
  if (at == std::string_view::npos) return {};
  std::string_view before = text.substr(0, at);
  text.remove_prefix(at + 1);
  return before;
}

}  // namespace

bool IsStatusRow(std::string_view line) { return !line.empty() && line.front() == '#'; }

checks::PlayerEntry ParseStatusRow(std::string_view row) {
  checks::PlayerEntry entry;
  if (auto quote = row.find('"'); quote != std::string_view::npos) row.remove_prefix(quote + 1);
  entry.name = TakeBefore(row, '"');
  row = core::TrimView(row);
  entry.userid = TakeBefore(row, ' ');
  row = core::TrimView(row);
  entry.uniqueid = TakeBefore(row, ' ');
  return entry;
}

}  // namespace console
