// Reading Windows BMP files as the game and paint programs write them: uncompressed 1, 4, 8, 24 and 32 bits
// per pixel, bottom-up or top-down. Every size in the header is checked against the file before use.
#pragma once

#include <optional>
#include <string>

#include "platform/pixels.h"

namespace convert {

// nullopt when the bytes are not a BMP picture this reader can take, or describe one of 0 pixels.
std::optional<platform::Pixels> ReadBmp(const std::string& bytes);

}  // namespace convert
