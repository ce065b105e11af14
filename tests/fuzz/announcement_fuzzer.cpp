// The anticheat announcement a game server prints: ticket, host and port, each taken only when whole.
#include "console/announcement.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line = "rididodo" + std::string(reinterpret_cast<const char*>(data), size);
  const console::Announcement announcement = console::ParseAnnouncement(line);
  if (announcement.host) FUZZ_EXPECT(announcement.ticket.has_value());
  if (announcement.ticket) FUZZ_EXPECT(announcement.ticket->find(':') == std::string::npos);
  if (announcement.host) FUZZ_EXPECT(announcement.host->find(':') == std::string::npos);
  return 0;
}
