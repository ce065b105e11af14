// What anyone in the IRC channel can make the server send: the received bytes cut into lines as the
// client's reader does, and each line turned into the text relayed into the game console.
#include <algorithm>

#include "fuzz_input.h"
#include "irc/irc_client.h"
#include "irc/irc_relay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::size_t piece = 1 + input.Byte() * 16;  // up to the reader's 4096-byte reads
  const std::string received = input.Rest();
  std::string pending;
  for (std::size_t at = 0; at < received.size(); at += piece) {
    pending.append(received, at, std::min(piece, received.size() - at));
    for (const std::string& line : irc::TakeIrcLines(pending)) {
      FUZZ_EXPECT(!line.empty() && line.size() <= irc::IrcMaxLine && line.find('\n') == std::string::npos);
      if (const auto text = irc::RelayText(line)) FUZZ_EXPECT(!fuzz::HasConsoleBreaker(*text));
    }
    FUZZ_EXPECT(pending.size() < irc::IrcMaxLine && pending.find('\n') == std::string::npos);
  }
  return 0;
}
