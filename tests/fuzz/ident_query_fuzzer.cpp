// What anyone on the network sends to the Ident port: the reply line, or nothing until a line is complete.
#include "fuzz_input.h"
#include "irc/ident_server.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string received(reinterpret_cast<const char*>(data), size);
  const auto reply = irc::IdentReply(received);
  FUZZ_EXPECT(reply.has_value() == (received.find('\n') != std::string::npos));
  if (reply) {
    FUZZ_EXPECT(reply->size() >= 2 && reply->compare(reply->size() - 2, 2, "\r\n") == 0);
    FUZZ_EXPECT(reply->find('\n') == reply->size() - 1);
  }
  if (const auto answer = irc::IdentAnswer(received.substr(0, received.find('\n')))) FUZZ_EXPECT(answer->size() <= 40);
  return 0;
}
