// A TLS server that refuses every client: it hears the ClientHello and answers with a fatal
// handshake_failure alert, then waits a moment for the client's reaction.
#pragma once

#include <string>

#include "platform/sockets.h"

namespace testing_support {

inline void AnswerTheHelloWithAFatalAlert(platform::net::TcpConnection& peer) {
  char buffer[4096];
  std::string error;
  peer.Receive(buffer, sizeof buffer, 3000, error);
  const char alert[] = {0x15, 0x03, 0x03, 0x00, 0x02, 0x02, 0x28};  // alert record: fatal, handshake_failure
  peer.SendAll(alert, sizeof alert, error);
  peer.Receive(buffer, sizeof buffer, 1000, error);
}

}  // namespace testing_support
