/*
 * Turns the bytes of a BMP file into a Pixels picture whose first row is the top row. The file and
 * info headers give the data offset, the size, the bit depth and the palette. Every offset is
 * compared with the byte count before it is read, and any unsupported or inconsistent field ends
 * in nullopt rather than a partial picture. At 1, 4 and 8 bits each pixel is looked up in the
 * palette; at 24 and 32 bits the blue, green and red bytes are read directly.
 */
#include "convert/bmp_reader.h"

#include <cstdint>

namespace convert {
namespace {

constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;  // far above any screen; keeps a lying header harmless

// Little-endian reads; the caller has already checked that at+3 (or at+1 for U16) lies inside b.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8);
}

}  // namespace

std::optional<platform::Pixels> ReadBmp(const std::string& b) {
  if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
  const std::uint32_t dataOffset = U32(b, 10);
  const std::uint32_t headerSize = U32(b, 14);
  // Example: a 40-byte info header needs a file of at least 54 bytes.
  if (headerSize < 12 || 14 + static_cast<std::uint64_t>(headerSize) > b.size()) return std::nullopt;
  std::int64_t width, height;
  int bits;
  std::uint32_t compression = 0, colours = 0;
  if (headerSize == 12) {  // the old OS/2 header
    width = U16(b, 18);
    // The OS/2 height is read as a signed 16-bit value, so a negative value still marks a top-down
    // picture.
    height = static_cast<std::int16_t>(U16(b, 20));
    bits = U16(b, 24);
  } else {
    if (headerSize < 40) return std::nullopt;
    width = static_cast<std::int32_t>(U32(b, 18));
    height = static_cast<std::int32_t>(U32(b, 22));
    bits = U16(b, 28);
    compression = U32(b, 30);
    colours = U32(b, 46);
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  // Both sides are at most 2^31 here, so their product cannot overflow int64.
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) return std::nullopt;
  // Uncompressed, or 32-bit with the usual masks (BI_BITFIELDS), which reads the same.
  if (!(compression == 0 || (compression == 3 && bits == 32))) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;

  std::vector<platform::Colour> palette;
  if (bits <= 8) {
    const std::size_t entrySize = headerSize == 12 ? 3 : 4;
    // Zero colours means the full table: 8 bits gives 256 entries and 4 bits gives 16.
    std::size_t count = colours != 0 ? colours : std::size_t{1} << bits;
    if (count > 256) return std::nullopt;
    const std::size_t at = 14 + headerSize;
    if (at + count * entrySize > b.size()) return std::nullopt;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t e = at + i * entrySize;
      // Entries are stored blue, green, red; the fourth byte of the newer 4-byte entry is skipped.
      palette.push_back(
          {static_cast<std::uint8_t>(b[e + 2]), static_cast<std::uint8_t>(b[e + 1]), static_cast<std::uint8_t>(b[e])});
    }
  }
  // Rows are padded to whole 32-bit words. Example: 3 pixels at 24 bits take 9 bytes, so the
  // stride is 12.
  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
  if (dataOffset > b.size() || stride * height > b.size() - dataOffset) return std::nullopt;

  platform::Pixels picture(static_cast<int>(width), static_cast<int>(height));
  for (int y = 0; y < picture.height; ++y) {
    // Without a negative height, the file stores the bottom row first.
    const int fileRow = topDown ? y : picture.height - 1 - y;
    const std::size_t row = dataOffset + static_cast<std::size_t>(stride) * fileRow;
    for (int x = 0; x < picture.width; ++x) {
      platform::Colour c;
      if (bits >= 24) {
        const std::size_t p = row + static_cast<std::size_t>(x) * (bits / 8);
        c = {static_cast<std::uint8_t>(b[p + 2]), static_cast<std::uint8_t>(b[p + 1]), static_cast<std::uint8_t>(b[p])};
      } else {
        // Pixels below 8 bits fill each byte from its high bits. Example: at 4 bits, x 3 starts at
        // bit 12, which is the low nibble of the row's second byte (shift 0).
        const std::size_t bit = static_cast<std::size_t>(x) * bits;
        const auto byte = static_cast<std::uint8_t>(b[row + bit / 8]);
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        const std::size_t index = (byte >> shift) & ((1u << bits) - 1);
        // A header that lists fewer colours than the depth can address allows out-of-range
        // indices; such a picture is refused as a whole.
        if (index >= palette.size()) return std::nullopt;
        c = palette[index];
      }
      picture.Set(x, y, c);
    }
  }
  return picture;
}

}  // namespace convert
