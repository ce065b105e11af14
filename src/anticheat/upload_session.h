// One upload session on its own thread: greeting, session key, scrambled handshake with the ticket and the
// attestation words, and, when the server asks for it, the composed picture as a scrambled JPEG stream.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

namespace anticheat {

inline constexpr int UploadQuality = 20;

// The text scrambled in the handshake: phrase, version text, suffix.
std::string HandshakeText();

class TthdScreen {
 public:
  // Sets UploadBusy and starts the session at once against host:port.
  TthdScreen(std::string ticket, std::string host, std::uint16_t port);
  ~TthdScreen();  // waits for the thread
  TthdScreen(const TthdScreen&) = delete;
  TthdScreen& operator=(const TthdScreen&) = delete;

  void WaitFor();

 private:
  void Execute();

  std::string ticket_;
  std::string host_;
  std::uint16_t port_;
  std::thread thread_;
};

}  // namespace anticheat
