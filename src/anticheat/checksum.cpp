/*
 * Computes the checksum the server verifies: a table-driven CRC over a copy of the stream in which
 * three fixed byte ranges are set to zero, plus its hex text.
 */
#include "anticheat/checksum.h"

#include <array>
#include <cstdio>

namespace anticheat {
namespace {

std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i << 24;
    // Each entry is the byte run through eight shift steps, so the main loop handles a whole byte
    // per lookup.
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x80000000u) ? (c << 1) ^ 0x000000AFu : c << 1;
    table[i] = c;
  }
  return table;
}

bool Zeroed(std::size_t offset) {
  return (offset >= 504 && offset <= 507) || (offset >= 544 && offset <= 547) || (offset >= 984 && offset <= 995);
}

}  // namespace

std::uint32_t Crc32Af(const std::uint8_t* data, std::size_t size) {
  static const auto table = MakeTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = (c << 8) ^ table[((c >> 24) ^ data[i]) & 0xFF];
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t StreamChecksum(const std::vector<std::uint8_t>& stream) {
  std::vector<std::uint8_t> copy = stream;
  // Only offsets 504 to 995 can be zeroed, so the loop stops there; a stream shorter than 505
  // bytes is checked unchanged.
  for (std::size_t i = 504; i < copy.size() && i <= 995; ++i)
    if (Zeroed(i)) copy[i] = 0;
  return Crc32Af(copy.data(), copy.size());
}

std::string Hex8(std::uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

}  // namespace anticheat
