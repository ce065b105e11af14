// A console dump as the game writes it, with lines other players chose: the last command, the server's
// name and address, the status table and the kill lines, what the last command asks for, and the
// announcement a dump may end with.
#include "console/announcement.h"
#include "console/dispatcher.h"
#include "console/dump_reader.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string dump = input.Rest();
  std::size_t rows = 0;
  const console::DumpReading reading = console::ReadDump(dump, "[13.12.2026 20:15:00]", [&](const checks::PlayerEntry&) {
    ++rows;
  });
  FUZZ_EXPECT(reading.Players.size() <= rows);
  FUZZ_EXPECT(reading.CurrentCommand.size() <= dump.size());
  FUZZ_EXPECT(reading.CurrentCommand.find('\n') == std::string::npos);
  if (!reading.CountFrags) FUZZ_EXPECT(reading.KillLines.empty());
  for (const auto& player : reading.Players) FUZZ_EXPECT(player.name.find('\n') == std::string::npos);
  const console::CommandKind kind = console::Classify(reading.CurrentCommand, static_cast<int>(dump.size() & 1));
  if (reading.CurrentCommand.empty()) FUZZ_EXPECT(kind == console::CommandKind::None);
  if (reading.CurrentCommand.rfind("rididodo", 0) == 0) {
    FUZZ_EXPECT(kind == console::CommandKind::Announcement);
    const console::Announcement announcement = console::ParseAnnouncement(reading.CurrentCommand);
    if (announcement.host) FUZZ_EXPECT(announcement.ticket.has_value());
  }
  return 0;
}
