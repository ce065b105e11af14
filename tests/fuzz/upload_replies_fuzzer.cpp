// What an anticheat server answers an upload session, in pieces of the sizes the first byte picks: the
// session key, the reply line, and when it asks for a picture the two scrambled status lines.
#include <algorithm>

#include "anticheat/compose.h"
#include "anticheat/protocol.h"
#include "anticheat/reply_buffer.h"
#include "anticheat/scrambler.h"
#include "fuzz_input.h"

namespace {

// Hands the server's bytes to the buffer piece by piece, as the socket would, until a read is satisfied.
class Server {
 public:
  Server(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}

  template <typename Read>
  auto Next(anticheat::ReplyBuffer& buffer, Read read) -> decltype(read()) {
    for (;;) {
      if (auto value = read()) return value;
      if (at_ >= bytes_.size()) return {};  // the real session would wait and time out here
      const std::size_t n = std::min(piece_, bytes_.size() - at_);
      buffer.Add(bytes_.data() + at_, n);
      at_ += n;
      FUZZ_EXPECT(buffer.Size() <= 2 * anticheat::ReplyBuffer::ChunkSize + piece_);
    }
  }

 private:
  std::string bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::size_t piece = 1 + input.Byte() * 5;  // up to the socket's 1024-byte reads
  Server server(input.Rest(), std::min<std::size_t>(piece, anticheat::ReplyBuffer::ChunkSize));
  anticheat::ReplyBuffer buffer;
  const auto key = server.Next(buffer, [&] { return buffer.TakeInteger(); });
  if (!key) return 0;
  const auto reply = server.Next(buffer, [&] { return buffer.TakeLine("\n"); });
  if (!reply || *reply != anticheat::protocol::PictureRequest) return 0;
  std::string lines[2];
  for (std::string& line : lines) {
    const auto scrambled = server.Next(buffer, [&] { return buffer.TakeLine(anticheat::protocol::Terminator); });
    if (!scrambled) return 0;
    FUZZ_EXPECT(scrambled->size() <= anticheat::ReplyBuffer::ChunkSize);
    line = anticheat::UnscrambleText(*scrambled, *key);
    FUZZ_EXPECT(line.size() == scrambled->size());
    FUZZ_EXPECT(anticheat::ScrambleText(line, *key) == *scrambled);
  }
  const std::string first = anticheat::FirstTextLine(lines[0], {1024, 768});
  FUZZ_EXPECT(first.rfind(lines[0], 0) == 0);
  return 0;
}
