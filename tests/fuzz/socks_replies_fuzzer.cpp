// What a SOCKS proxy answers the IRC connection's handshake (SOCKS 4, 4a or 5, with or without a login, as
// the first byte picks): accepted, or refused with a reason, never more read than the answer holds.
#include <algorithm>
#include <cstring>

#include "fuzz_input.h"
#include "irc/socks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t choice = input.Byte();
  const std::string replies = input.Rest();
  irc::SocksInfo socks;
  const irc::SocksVersion versions[] = {irc::SocksVersion::Socks4, irc::SocksVersion::Socks4a,
                                        irc::SocksVersion::Socks5};
  socks.version = versions[choice % 3];
  socks.auth = (choice & 4) != 0;
  socks.user = "zvuser";
  socks.pass = "secret";
  std::size_t at = 0;
  std::size_t sent = 0;
  irc::SocksChannel proxy{[&](const std::vector<std::uint8_t>& bytes, std::string&) {
                            sent += bytes.size();
                            return true;
                          },
                          [&](std::uint8_t* buffer, std::size_t wanted, std::string& error) {
                            if (replies.size() - at < wanted) {
                              error = "Socks proxy closed the connection.";
                              return false;
                            }
                            std::memcpy(buffer, replies.data() + at, wanted);
                            at += wanted;
                            return true;
                          }};
  std::string error;
  const bool ok = irc::SocksHandshake(proxy, socks, "127.0.0.1", 6667, error);
  FUZZ_EXPECT(ok == error.empty());
  FUZZ_EXPECT(at <= replies.size() && sent > 0);
  return 0;
}
