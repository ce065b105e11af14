// The picture checksum the server verifies: a CRC-32 (polynomial 0x000000AF, most significant bit first,
// initial value and final XOR 0xFFFFFFFF) over the stream with three byte ranges counted as zero.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace anticheat {

std::uint32_t StreamChecksum(const std::vector<std::uint8_t>& stream);
// The plain CRC without the zeroed ranges.
std::uint32_t Crc32Af(const std::uint8_t* data, std::size_t size);
// Eight upper-case hex digits with leading zeros.
std::string Hex8(std::uint32_t value);

}  // namespace anticheat
