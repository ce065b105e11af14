/*
 * Takes integers and lines off the front of the received bytes, leaving the rest for the next
 * read.
 */
#include "anticheat/reply_buffer.h"

namespace anticheat {

std::optional<std::uint32_t> ReplyBuffer::TakeInteger() {
  if (received_.size() < 4) return std::nullopt;
  std::uint32_t value = 0;
  // The bytes 00 00 01 F4 give 500.
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(received_[i]);
  received_.erase(0, 4);
  return value;
}

std::optional<std::string> ReplyBuffer::TakeLine(const std::string& terminator) {
  const std::size_t end = received_.find(terminator);
  // A terminator beyond the first 1024 bytes does not count yet; the front is then handed out as a
  // piece.
  if (end != std::string::npos && end <= ChunkSize) {
    std::string line = received_.substr(0, end);
    received_.erase(0, end + terminator.size());
    if (terminator == "\n" && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  if (received_.size() >= ChunkSize) {  // an over-long line is delivered in pieces
    std::string piece = received_.substr(0, ChunkSize);
    received_.erase(0, ChunkSize);
    return piece;
  }
  return std::nullopt;
}

}  // namespace anticheat
