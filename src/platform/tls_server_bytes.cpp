#include "platform/sockets.h"
#include "platform/tls.h"

namespace platform::net {
namespace {

// Whether the first byte a server sends can begin a TLS record (handshake, alert, change cipher spec,
// application data or heartbeat). A plain HTTP answer begins with "H", a text with a letter.
bool CanStartTlsRecord(unsigned char first) { return first >= 20 && first <= 24; }

}  // namespace

long ServerBytes::Receive(char* buffer, std::size_t size, std::uint32_t timeoutMs, bool handshake,
                          std::string& error) {
  const long got = tcp_.Receive(buffer, size, timeoutMs, error);
  if (got <= 0) return got;
  if (handshake && !receivedAny_ && !CanStartTlsRecord(static_cast<unsigned char>(buffer[0]))) {
    error = tls_errors::NoTls;
    return -1;
  }
  receivedAny_ = true;
  return got;
}

}  // namespace platform::net
