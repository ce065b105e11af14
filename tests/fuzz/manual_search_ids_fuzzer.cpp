// The WONIDs typed into the manual search dialog: blanks removed, split at commas, nothing empty.
#include "checks/manual_search.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data), size);
  std::size_t chars = 0;
  for (const std::string& id : checks::ParseIdList(typed)) {
    FUZZ_EXPECT(!id.empty());
    FUZZ_EXPECT(id.find(',') == std::string::npos && id.find(' ') == std::string::npos);
    chars += id.size();
  }
  FUZZ_EXPECT(chars <= typed.size());
  return 0;
}
