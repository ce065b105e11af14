/*
 * Wraps one TCP connection behind a mutex so the session thread can use it while another thread
 * disconnects or stops it. Connect and Pause compare a generation counter that every Disconnect
 * bumps; other operations fail once the connection is gone. Data moves in pieces of 1024 bytes,
 * each followed by a throttle pause, and reads refill the ReplyBuffer until a whole integer or
 * line is there.
 */
#include "anticheat/upload_client.h"

#include <algorithm>
#include <chrono>

namespace anticheat {
namespace {

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void UploadClient::SetLineSpeed(std::uint16_t bytesPerSecond) {
  // Zero would divide by zero in Throttle, so the speed is at least 1 byte per second.
  lineSpeed_ = std::max<std::uint16_t>(bytesPerSecond, 1);
}

std::shared_ptr<platform::net::TcpConnection> UploadClient::Current() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!connection_) throw UploadError("Not Connected");
  // The returned shared pointer keeps the connection alive for the caller even if Disconnect
  // resets the member meanwhile.
  return connection_;
}

bool UploadClient::Connected() {
  std::lock_guard<std::mutex> lock(mutex_);
  return connection_ != nullptr;
}

void UploadClient::Disconnect() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (connection_) connection_->Shutdown();  // a thread blocked in a read wakes up with an error
  connection_.reset();
  ++generation_;
  stopped_.notify_all();
}

void UploadClient::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Triggered under the lock, so a Connect either sees stopping_ or holds the signal that is now
    // ended.
    connectStop_->Trigger();
  }
  Disconnect();
}

void UploadClient::Reopen() {
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  // A triggered signal would end every later connect at once, so a fresh one replaces it.
  if (connectStop_->Triggered()) connectStop_ = std::make_shared<platform::net::StopSignal>();
}

void UploadClient::Connect(const std::string& host, std::uint16_t port) {
  std::uint64_t start;
  std::shared_ptr<platform::net::StopSignal> stop;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) throw UploadError("Disconnected.");
    start = generation_;
    stop = connectStop_;
  }
  std::string error;
  // Made outside the lock so Disconnect and Stop can run during the connect.
  std::shared_ptr<platform::net::TcpConnection> connection =
      platform::net::TcpConnection::Connect(host, port, connectTimeoutMs, error, stop.get());
  if (!connection) throw UploadError(error);
  std::lock_guard<std::mutex> lock(mutex_);
  // A disconnect while the connection was being made ends the session all the same.
  if (stopping_ || generation_ != start) throw UploadError("Disconnected.");
  connection_ = std::move(connection);
  // Bytes left from an earlier connection must not be read as this server's reply.
  received_.Clear();
}

void UploadClient::Pause(std::uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  const std::uint64_t start = generation_;
  // A stopped client does not pause at all: the exit is waiting for the session to end.
  stopped_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return stopping_ || generation_ != start; });
}

void UploadClient::Throttle(std::size_t bytes, std::int64_t tookMs) {
  // For 1024 bytes at 950 B/s the piece is due after 1077 ms; if sending took 200 ms, the pause is
  // 877 ms.
  const std::int64_t due = static_cast<std::int64_t>(bytes) * 1000 / lineSpeed_ - tookMs;
  if (due > 0) Pause(static_cast<std::uint32_t>(due));
}

void UploadClient::Send(const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += ChunkSize) {
    // Fetched for each piece, so a disconnect between pieces throws Not Connected.
    auto connection = Current();
    const std::size_t size = std::min(ChunkSize, bytes.size() - at);
    const std::int64_t start = NowMs();
    std::string error;
    if (!connection->SendAll(bytes.data() + at, size, error)) throw UploadError(error);
    Throttle(size, NowMs() - start);
  }
}

void UploadClient::WriteLine(const std::string& text) { Write(text + "\r\n"); }

void UploadClient::Write(const std::string& bytes) { Send(bytes); }

void UploadClient::WriteStream(const std::vector<std::uint8_t>& bytes) {
  const auto n = static_cast<std::uint32_t>(bytes.size());
  // For 300 bytes the prefix is 00 00 01 2C.
  std::string data = {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                      static_cast<char>(n)};
  data.append(bytes.begin(), bytes.end());
  Write(data);
}

void UploadClient::ReceiveSome() {
  auto connection = Current();
  char buffer[ChunkSize];
  std::string error;
  const std::int64_t start = NowMs();
  const long got = connection->Receive(buffer, sizeof buffer, readTimeoutMs, error);
  // Any result of zero or less throws with the network layer's error text.
  if (got <= 0) throw UploadError(error);
  received_.Add(buffer, static_cast<std::size_t>(got));
  Throttle(static_cast<std::size_t>(got), NowMs() - start);
}

std::uint32_t UploadClient::ReadInteger() {
  for (;;) {
    if (const auto value = received_.TakeInteger()) return *value;
    ReceiveSome();
  }
}

std::string UploadClient::ReadLine(const std::string& terminator) {
  for (;;) {
    if (auto line = received_.TakeLine(terminator)) return std::move(*line);
    ReceiveSome();
  }
}

}  // namespace anticheat
