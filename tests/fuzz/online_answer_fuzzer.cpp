// The online blacklist service's answer: one line per player of the request, the listing records of a hit.
#include "checks/online_search.h"
#include "fake_system.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::size_t players = input.Byte() % 8;
  const std::string body = input.Rest();
  fuzz::FakeSystem system;
  checks::PlayerTable table;
  for (std::size_t i = 0; i < players; ++i)
    table.push_back({"Player" + std::to_string(i), std::to_string(i + 1), std::to_string(100000 + i), false});
  std::vector<std::string> report;
  std::string firstHit;
  const int hits = checks::ReadOnlineAnswer(body, table, report, firstHit);
  FUZZ_EXPECT(hits >= 0 && static_cast<std::size_t>(hits) <= players);
  FUZZ_EXPECT(hits == 0 || !firstHit.empty());
  FUZZ_EXPECT(report.size() <= body.size() + 1);
  for (const std::string& line : report)
    if (line.rfind("  ", 0) == 0) FUZZ_EXPECT(!fuzz::HasConsoleBreaker(line));  // a record's detail line
  return 0;
}
