/*
 * Splits an anticheat announcement at its first two colons, after the eight-character "rididodo"
 * prefix. The fields are set one by one, so a malformed part stops the parse without dropping the
 * fields before it.
 */
#include "console/announcement.h"

#include <cctype>

#include "core/text.h"

namespace console {

Announcement ParseAnnouncement(const std::string& line) {
  Announcement result;
  // A line no longer than the prefix leaves rest empty: no colon is found and no field is set.
  std::string rest = line.size() > 8 ? line.substr(8) : std::string();
  if (auto colon = rest.find(':'); colon != std::string::npos) {
    result.ticket = core::Trim(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  if (auto colon = rest.find(':'); colon != std::string::npos) {
    result.host = core::Trim(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  rest = core::Trim(rest);
  // A decimal integer, optionally signed, that fits a port.
  std::size_t digits = rest.size() > 0 && (rest[0] == '+' || rest[0] == '-') ? 1 : 0;
  // A lone sign or an empty rest gives no port. The 9-digit cap keeps std::stol in range. Example:
  // "-1" passes the digit check, then fails the range check; "+80" gives 80.
  if (digits == rest.size() || rest.size() - digits > 9) return result;
  for (std::size_t i = digits; i < rest.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(rest[i]))) return result;
  const long number = std::stol(rest);
  if (number < 0 || number > 65535) return result;
  result.port = static_cast<std::uint16_t>(number);
  return result;
}

}  // namespace console
