// A test anticheat server written from the protocol the program relies on: it checks every step of the
// exchange against the values in anticheat/protocol.h, answers as the test tells it, unscrambles the
// picture and verifies its checksum. One session per Run call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sockets.h"

namespace testing_support {

struct ServerScript {
  std::uint32_t key = 0x1234ABCD;
  std::string reply = "PIC\n";  // sent raw after the attestation words
  std::string line1 = "Player One";
  std::string line2 = "de_dust  12:00";
  bool silent = false;          // accepts and then says nothing
  bool closeEarly = false;      // closes right after the greeting
  std::string floodAfterReply{};  // sent instead of the first status line (no "<EOL>")
};

struct ReceivedSession {
  bool accepted = false;
  std::string greeting;
  std::string handshake;  // unscrambled
  std::string ticket;
  std::string word1, word2;  // unscrambled
  std::string deviceName;    // unscrambled
  bool pictureSent = false;
  std::string checksumLine;
  std::uint32_t announcedLength = 0;
  std::vector<std::uint8_t> jpeg;  // unscrambled
  bool checksumMatches = false;
  std::size_t bytesAfterReply = 0;  // what a client sent after a reply other than "PIC"
  std::string error;                // where the exchange broke off, if it did
};

class AnticheatServer {
 public:
  AnticheatServer();
  std::uint16_t Port() const { return listener_->Port(); }
  // Accepts one client (waiting at most acceptMs) and plays the script.
  ReceivedSession Run(const ServerScript& script, std::uint32_t acceptMs = 30000);

 private:
  std::unique_ptr<platform::net::TcpListener> listener_;
};

// Decodes a JPEG stream with libjpeg; an empty picture when it cannot.
struct DecodedJpeg {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
};
DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& jpeg);

}  // namespace testing_support
