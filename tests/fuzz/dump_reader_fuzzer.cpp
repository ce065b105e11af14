// A console dump as the game writes it, with lines other players chose: the last command, the server's
// name and address, the status table and the kill lines, and the announcement a dump may end with.
#include "dump/announcement.h"
#include "dump/dump_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string dump = input.Rest();
  std::size_t rows = 0;
  const dump::DumpReading reading = dump::ReadDump(dump, "[13.12.2026 20:15:00]", [&](const dump::PlayerEntry&) {
    ++rows;
  });
  FUZZ_EXPECT(reading.players.size() <= rows);
  FUZZ_EXPECT(reading.CurrentCommand.size() <= dump.size());
  FUZZ_EXPECT(reading.CurrentCommand.find('\n') == std::string::npos);
  if (!reading.countFrags) FUZZ_EXPECT(reading.KillLines.empty());
  for (const auto& player : reading.players) FUZZ_EXPECT(player.name.find('\n') == std::string::npos);
  if (reading.CurrentCommand.rfind("rididodo", 0) == 0) {
    const dump::Announcement announcement = dump::ParseAnnouncement(reading.CurrentCommand);
    if (announcement.host) FUZZ_EXPECT(announcement.ticket.has_value());
  }
  return 0;
}
