// JPEG encoding with libjpeg: baseline JFIF from a 24-bit picture, the library's default parameters at the
// given quality.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pixels.h"

namespace convert {

// nullopt when the picture is empty or the library fails.
std::optional<std::vector<std::uint8_t>> EncodeJpeg(const platform::Pixels& picture, int quality);

}  // namespace convert
