// The anticheat connection IdTCPClient: a TCP client with a connect and a read time-out, lines of at most
// 1024 bytes, and a throttle that holds both directions to LineSpeed bytes per second.
// Failures throw UploadError with the network layer's text. Disconnect may be called from any thread; the
// session's next operation (or throttle pause) then ends at once.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "anticheat/reply_buffer.h"
#include "platform/sockets.h"

namespace anticheat {

struct UploadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class UploadClient {
 public:
  static constexpr std::size_t ChunkSize = ReplyBuffer::ChunkSize;  // send and receive pieces, and the longest line
  std::uint32_t connectTimeoutMs = 5000;
  std::uint32_t readTimeoutMs = 20000;

  void SetLineSpeed(std::uint16_t bytesPerSecond);
  std::uint16_t LineSpeed() const { return lineSpeed_; }

  bool Connected();
  void Disconnect();
  // While stopped, every connect fails: the exit uses it so that a session that has not connected yet
  // cannot start one while the window waits for it.
  void Stop();
  void Reopen();
  void Connect(const std::string& host, std::uint16_t port);

  void WriteLine(const std::string& text);  // followed by CR LF
  void Write(const std::string& bytes);
  // The length as 4 bytes, most significant first, then the bytes.
  void WriteStream(const std::vector<std::uint8_t>& bytes);

  std::uint32_t ReadInteger();  // 4 bytes, most significant first
  // The bytes before the terminator, which is consumed; with "\n" a CR right before it is dropped too. A line
  // longer than 1024 bytes comes in pieces of 1024 bytes.
  std::string ReadLine(const std::string& terminator);

  // Waits ms milliseconds, less when the connection is disconnected meanwhile.
  void Pause(std::uint32_t ms);

 private:
  std::shared_ptr<platform::net::TcpConnection> Current();
  void Send(const std::string& bytes);
  void ReceiveSome();
  void Throttle(std::size_t bytes, std::int64_t tookMs);

  std::mutex mutex_;
  std::condition_variable stopped_;
  std::shared_ptr<platform::net::TcpConnection> connection_;
  // Ends a connect in progress when the client is stopped; a fresh one after Reopen.
  std::shared_ptr<platform::net::StopSignal> connectStop_ = std::make_shared<platform::net::StopSignal>();
  std::uint64_t generation_ = 0;  // counts disconnects, so a pause or connect sees one made meanwhile
  bool stopping_ = false;
  std::uint16_t lineSpeed_ = 950;
  ReplyBuffer received_;
};

}  // namespace anticheat
