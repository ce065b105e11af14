// A 24-bit picture in memory: the bridge between the capture and drawing calls of the screen interface and the portable
// composition, encoding and conversion code. Rows run top to bottom, three bytes per pixel in R, G, B order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Colour&) const = default;
};

inline constexpr Colour Blue{0, 0, 255};
inline constexpr Colour Black{0, 0, 0};
inline constexpr Colour White{255, 255, 255};

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Pixels() = default;
  Pixels(int w, int h, Colour fill = Black) { Resize(w, h, fill); }

  bool Empty() const { return width <= 0 || height <= 0; }
  std::size_t Offset(int x, int y) const { return (static_cast<std::size_t>(y) * width + x) * 3; }

  Colour At(int x, int y) const {
    const std::size_t at = Offset(x, y);
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
  void Set(int x, int y, Colour c) {
    const std::size_t at = Offset(x, y);
    rgb[at] = c.r;
    rgb[at + 1] = c.g;
    rgb[at + 2] = c.b;
  }

  // Changes the size; what was there stays at the top left and all new area takes the fill colour.
  void Resize(int w, int h, Colour fill) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    Pixels next;
    next.width = w;
    next.height = h;
    next.rgb.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < next.rgb.size(); i += 3) {
      next.rgb[i] = fill.r;
      next.rgb[i + 1] = fill.g;
      next.rgb[i + 2] = fill.b;
    }
    const int keepW = std::min(w, width), keepH = std::min(h, height);
    for (int y = 0; y < keepH; ++y)
      std::copy_n(rgb.begin() + static_cast<std::ptrdiff_t>(Offset(0, y)), keepW * 3,
                  next.rgb.begin() + static_cast<std::ptrdiff_t>(next.Offset(0, y)));
    *this = std::move(next);
  }

  // Copies the w x h block at (sx, sy) of the source to (dx, dy), clipped to both pictures.
  void CopyFrom(const Pixels& source, int sx, int sy, int w, int h, int dx, int dy) {
    for (int row = 0; row < h; ++row) {
      const int from = sy + row, to = dy + row;
      if (from < 0 || from >= source.height || to < 0 || to >= height) continue;
      for (int col = 0; col < w; ++col) {
        const int fx = sx + col, tx = dx + col;
        if (fx < 0 || fx >= source.width || tx < 0 || tx >= width) continue;
        Set(tx, to, source.At(fx, from));
      }
    }
  }
};

struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};

}  // namespace platform
