// What the anticheat server has sent and the session has not read yet, and how the session reads it: a
// 4-byte integer, or a line up to a terminator, in pieces of at most ChunkSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace anticheat {

class ReplyBuffer {
 public:
  static constexpr std::size_t ChunkSize = 1024;  // the longest line

  void Add(const char* bytes, std::size_t size) { received_.append(bytes, size); }
  void Clear() { received_.clear(); }
  std::size_t Size() const { return received_.size(); }

  // The next 4 bytes, most significant first; nullopt until they are there.
  std::optional<std::uint32_t> TakeInteger();
  // The bytes before the terminator, which is consumed; with "\n" a CR right before it is dropped too. A line
  // longer than ChunkSize comes in pieces of ChunkSize bytes. nullopt until the line or a piece is there.
  std::optional<std::string> TakeLine(const std::string& terminator);

 private:
  std::string received_;
};

}  // namespace anticheat
