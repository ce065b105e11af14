// A query to the Ident port from anyone on the network: the answer line or nothing.
#include "fuzz_input.h"
#include "irc/ident_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string query(reinterpret_cast<const char*>(data), size);
  if (const auto answer = irc::IdentAnswer(query)) {
    FUZZ_EXPECT(answer->find_first_of("\r\n") == std::string::npos);
    FUZZ_EXPECT(answer->size() <= 40);
  }
  return 0;
}
