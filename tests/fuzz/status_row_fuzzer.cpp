// One row of the status table, the name chosen by another player: the fields taken from it and the report
// line they make, which the console filter makes safe for a console line.
#include "checks/list_search.h"
#include "console/status_table.h"
#include "core/text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string row(reinterpret_cast<const char*>(data), size);
  const bool isRow = console::IsStatusRow(row);
  FUZZ_EXPECT(isRow == (!row.empty() && row[0] == '#'));
  const checks::PlayerEntry player = console::ParseStatusRow(row);
  FUZZ_EXPECT(player.name.size() + player.userid.size() + player.uniqueid.size() <= row.size());
  const std::string line = checks::ResultLine(player, "comment");
  FUZZ_EXPECT(line.find(player.uniqueid) != std::string::npos);
  FUZZ_EXPECT(!fuzz::HasConsoleBreaker(core::ConsoleText(line)));
  return 0;
}
