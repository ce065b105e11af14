/*
 * Plays the server side of the upload exchange on one accepted connection and records what the
 * client sent. Reader buffers received bytes and hands them out cut at a terminator or by count.
 * Run walks the script through greeting, key, scrambled lines, reply, status lines, checksum and
 * picture, filling ReceivedSession as it goes. A broken read or send throws, and Run stores the
 * message as the error, keeping the fields already filled. DecodeJpeg turns the picture into RGB
 * pixels with libjpeg.
 */
#include "support/anticheat_server.h"

#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

#include "anticheat/checksum.h"
#include "anticheat/protocol.h"
#include "anticheat/scrambler.h"

namespace testing_support {
namespace protocol = anticheat::protocol;
namespace {

struct Broken : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Reader {
 public:
  explicit Reader(platform::net::TcpConnection& c) : c_(c) {}
  std::string Until(const std::string& terminator) {
    for (;;) {
      // The search restarts from the start after each read, so a terminator split across two reads
      // is still found; surplus stays for the next call.
      auto at = buffer_.find(terminator);
      if (at != std::string::npos) {
        std::string line = buffer_.substr(0, at);
        buffer_.erase(0, at + terminator.size());
        return line;
      }
      More();
    }
  }
  std::string Bytes(std::size_t n) {
    while (buffer_.size() < n) More();
    std::string out = buffer_.substr(0, n);
    buffer_.erase(0, n);
    return out;
  }
  // Everything until the client closes; the count of bytes.
  std::size_t Drain() {
    // Bytes already buffered count too; it ends without throwing on close, error or 10 s of
    // silence.
    std::size_t n = buffer_.size();
    buffer_.clear();
    char chunk[4096];
    std::string error;
    for (;;) {
      const long got = c_.Receive(chunk, sizeof chunk, 10000, error);
      if (got <= 0) return n;
      n += static_cast<std::size_t>(got);
    }
  }

 private:
  void More() {
    char chunk[4096];
    std::string error;
    const long got = c_.Receive(chunk, sizeof chunk, 30000, error);
    // A close, error or 30 s of silence throws, and Run stores the message.
    if (got <= 0) throw Broken("client: " + error);
    buffer_.append(chunk, static_cast<std::size_t>(got));
  }
  platform::net::TcpConnection& c_;
  std::string buffer_;
};

void Send(platform::net::TcpConnection& c, const std::string& bytes) {
  std::string error;
  if (!c.SendAll(bytes, error)) throw Broken("send: " + error);
}

}  // namespace

AnticheatServer::AnticheatServer() {
  std::string error;
  listener_ = platform::net::TcpListener::Listen(0, true, error);
  if (!listener_) throw std::runtime_error("listen: " + error);
}

ReceivedSession AnticheatServer::Run(const ServerScript& script, std::uint32_t acceptMs) {
  ReceivedSession got;
  std::string error;
  auto client = listener_->Accept(acceptMs, error);
  if (!client) {
    got.error = "accept: " + error;
    return got;
  }
  got.accepted = true;
  try {
    Reader in(*client);
    if (script.silent) {
      in.Drain();
      return got;
    }
    got.greeting = in.Until("\r\n");
    if (script.closeEarly) return got;
    const std::uint32_t k = script.key;
    // The key goes out big-endian: 0x1234ABCD is sent as 0x12, 0x34, 0xAB, 0xCD.
    Send(*client, std::string{char(k >> 24), char(k >> 16), char(k >> 8), char(k)});
    got.handshake = anticheat::UnscrambleText(in.Until(protocol::Terminator), k);
    got.ticket = in.Until("\r\n");
    got.word1 = anticheat::UnscrambleText(in.Until(protocol::Terminator), k);
    got.word2 = anticheat::UnscrambleText(in.Until(protocol::Terminator), k);
    Send(*client, script.reply);
    // Only the first line counts, with one trailing CR removed: PIC\r\n becomes PIC, while PIC \n
    // keeps its space.
    std::string replyLine = script.reply.substr(0, script.reply.find('\n'));
    if (!replyLine.empty() && replyLine.back() == '\r') replyLine.pop_back();
    if (replyLine != protocol::PictureRequest) {
      // After any other reply, whatever the client still sends until it closes is counted.
      got.bytesAfterReply = in.Drain();
      return got;
    }
    got.deviceName = anticheat::UnscrambleText(in.Until(protocol::Terminator), k);
    // A flood replaces only the first status line; the second still follows.
    if (!script.floodAfterReply.empty()) {
      Send(*client, script.floodAfterReply);
    } else {
      Send(*client, anticheat::ScrambleText(script.line1, k) + protocol::Terminator);
    }
    Send(*client, anticheat::ScrambleText(script.line2, k) + protocol::Terminator);
    got.checksumLine = in.Until("\r\n");
    const std::string length = in.Bytes(4);
    // Four big-endian bytes, so 00 00 10 00 gives 4096; the first byte is widened before its
    // 24-bit shift so a value of 0x80 or more stays out of int's sign bit.
    got.announcedLength = std::uint32_t(std::uint8_t(length[0])) << 24 | std::uint8_t(length[1]) << 16 |
                          std::uint8_t(length[2]) << 8 | std::uint8_t(length[3]);
    const std::string picture = anticheat::UnscrambleText(in.Bytes(got.announcedLength), k);
    got.jpeg.assign(picture.begin(), picture.end());
    got.pictureSent = true;
    got.checksumMatches = got.checksumLine == anticheat::Hex8(anticheat::StreamChecksum(got.jpeg));
    // Waits for the client to close, so Run returns only once the session is over.
    in.Drain();
  } catch (const std::exception& broken) {
    got.error = broken.what();
  }
  return got;
}

namespace {
struct JpegErrors {
  // base must come first: libjpeg hands back only the jpeg_error_mgr pointer, which OnJpegError
  // casts to the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};
// Replaces libjpeg's default error_exit, which ends the process, with a jump back into DecodeJpeg.
void OnJpegError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
}  // namespace

DecodedJpeg DecodeJpeg(const std::vector<std::uint8_t>& jpeg) {
  DecodedJpeg out;
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnJpegError;
  // Nonzero when a libjpeg error jumps back; pixels decoded so far are dropped and an empty
  // picture returned.
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    return DecodedJpeg{};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  while (info.output_scanline < info.output_height) {
    // Each scanline goes straight into its place: at width 640, row y starts at byte y * 1920.
    JSAMPROW row = out.rgb.data() + static_cast<std::size_t>(info.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

}  // namespace testing_support
