// The running-key scrambler of the upload protocol. Each call starts again from the session key; byte i
// is XORed with bits 8 to 15 of the key, and the key then moves on with a feedback byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace anticheat {

std::string ScrambleText(const std::string& text, std::uint32_t key);
std::string UnscrambleText(const std::string& scrambled, std::uint32_t key);
std::vector<std::uint8_t> ScrambleStream(const std::vector<std::uint8_t>& stream, std::uint32_t key);

}  // namespace anticheat
