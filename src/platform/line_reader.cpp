// The line splitting of LineReader, the same on every system; only InputFile differs.
#include <cstring>

#include "platform/files.h"

namespace platform::files {
namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}

LineReader::LineReader(const std::string& path) : file_(path), buffer_(kBufferSize) {}

bool LineReader::Refill() {
  begin_ = end_ = 0;
  const long long got = file_.Read(buffer_.data(), buffer_.size());
  if (got < 0) failed_ = true;
  if (got <= 0) return false;
  end_ = static_cast<std::size_t>(got);
  return true;
}

bool LineReader::Next(std::string_view& line) {
  if (failed_ || !file_.IsOpen()) return false;
  bool carried = false;  // part of the line is in long_
  long_.clear();
  for (;;) {
    if (begin_ == end_ && !Refill()) {
      if (failed_ || !carried) return false;
      line = long_;  // the last line had no end
      unended_ = true;
      return true;
    }
    const char* start = buffer_.data() + begin_;
    if (skipLf_) {
      skipLf_ = false;
      if (*start == '\n') {
        ++begin_;
        continue;
      }
    }
    const std::size_t size = end_ - begin_;
    // memchr runs far faster than a loop over both characters; a line rarely holds a CR before its LF.
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', size));
    const std::size_t beforeLf = lf != nullptr ? static_cast<std::size_t>(lf - start) : size;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', beforeLf));
    const char* stop = cr != nullptr ? cr : lf;
    if (stop == nullptr) {
      long_.append(start, size);
      carried = true;
      begin_ = end_;
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(stop - start);
    begin_ += length + 1;
    if (stop == cr) {
      if (begin_ < end_) {
        if (buffer_[begin_] == '\n') ++begin_;
      } else {
        skipLf_ = true;
      }
    }
    if (carried) {
      long_.append(start, length);
      line = long_;
    } else {
      line = std::string_view(start, length);
    }
    return true;
  }
}

}  // namespace platform::files
