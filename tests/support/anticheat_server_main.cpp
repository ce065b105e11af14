// The test anticheat server as a program, for the end-to-end tests: listens on loopback, writes its port to
// a file, serves one session and writes what it received (a summary and the unscrambled JPEG).
//   zv_anticheat_server PORTFILE SUMMARYFILE JPEGFILE ACCEPT_MS
#include <cstdio>
#include <fstream>
#include <string>

#include "support/anticheat_server.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s PORTFILE SUMMARYFILE JPEGFILE ACCEPT_MS\n", argv[0]);
    return 2;
  }
  testing_support::AnticheatServer server;
  std::ofstream(argv[1]) << server.Port() << "\n";
  const testing_support::ReceivedSession got = server.Run({}, static_cast<std::uint32_t>(std::stoul(argv[4])));
  std::ofstream summary(argv[2], std::ios::binary);
  summary << "accepted=" << got.accepted << "\n"
          << "greeting=" << got.greeting << "\n"
          << "handshake=" << got.handshake << "\n"
          << "ticket=" << got.ticket << "\n"
          << "words=" << got.word1 << " " << got.word2 << "\n"
          << "device=" << got.deviceName << "\n"
          << "picture=" << got.pictureSent << "\n"
          << "checksum=" << got.checksumMatches << "\n"
          << "error=" << got.error << "\n";
  std::ofstream(argv[3], std::ios::binary)
      .write(reinterpret_cast<const char*>(got.jpeg.data()), static_cast<std::streamsize>(got.jpeg.size()));
  return 0;
}
