// A GameTiger result page as the server may send it: the rows found after the marker, with their tags and
// cells, become console lines that must stay single echo lines.
#include "fake_system.h"
#include "fuzz_input.h"
#include "online/gametiger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::string page = input.Rest();
  fuzz::FakeSystem system;
  FUZZ_EXPECT(online::StripTags(page).find('<') == std::string::npos);
  const std::vector<std::string> answer = online::TigerAnswer(page);
  FUZZ_EXPECT(answer.size() >= 5);
  for (const std::string& line : answer) {
    FUZZ_EXPECT(line.find_first_of("\r\n") == std::string::npos);
    if (line.rfind("echo \"", 0) == 0) {
      FUZZ_EXPECT(line.back() == '"');
      FUZZ_EXPECT(!fuzz::HasConsoleBreaker(line.substr(6, line.size() - 7)));
    }
  }
  return 0;
}
