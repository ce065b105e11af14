// The anticheat announcement a game server prints: "rididodo{ticket}:{host}:{port}".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace console {

struct Announcement {
  std::optional<std::string> ticket;  // set when the text holds a first ":"
  std::optional<std::string> host;    // set when the rest holds a second ":"
  std::optional<std::uint16_t> port;  // set when what remains is a whole decimal port number
};

// Reads the line (which begins with "rididodo"); fields before a malformed part are still taken.
Announcement ParseAnnouncement(const std::string& line);

}  // namespace console
