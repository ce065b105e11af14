// Helpers shared by the fuzz targets: a fuzzer's input read as a few fields, and a check that reports a
// broken promise the way a sanitizer does, so libFuzzer keeps the input as a finding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The input, consumed from the front: a few control bytes first, then text.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // The next byte, 0 when none is left.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return byte;
  }
  // The text up to the next separator (which is consumed), or all of the rest.
  std::string Field(std::string_view separator) {
    const auto at = rest_.find(separator);
    std::string field(rest_.substr(0, at));
    rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + separator.size());
    return field;
  }
  std::string Rest() {
    std::string all(rest_);
    rest_ = {};
    return all;
  }
  bool Empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

// True when the text could end a console line or start a command of its own inside one.
inline bool HasConsoleBreaker(std::string_view text) {
  for (unsigned char c : text)
    if (c == '"' || c < 0x20) return true;
  return false;
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: promise broken: %s\n", file, line, what);
  std::abort();
}

}  // namespace fuzz

// Aborts (a finding for libFuzzer, a failed replay for ctest) when a promise of the code under test breaks.
#define FUZZ_EXPECT(condition) \
  do {                         \
    if (!(condition)) ::fuzz::Fail(#condition, __FILE__, __LINE__); \
  } while (0)
