// A line from anyone in the IRC channel, turned into the text relayed into the game console.
#include "fuzz_input.h"
#include "irc/irc_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string line(reinterpret_cast<const char*>(data), size);
  if (const auto text = irc::RelayText(line)) FUZZ_EXPECT(!fuzz::HasConsoleBreaker(*text));
  return 0;
}
