// The screen, the clipboard's bitmap and text drawn into pictures, for the AntiCheat capture. Pictures move
// between GDI and the portable code as 24-bit top-down DIB sections.
#include <cstring>

#include "platform/win32/win32_host.h"

namespace platform::win32 {
namespace {

// A 24-bit top-down DIB section selected into a memory context compatible with the screen.
class DibCanvas {
 public:
  // A negative height makes the section top-down, so the first row in bits_ is the top row of the
  // picture. With 24 bits and BI_RGB, each pixel is three bytes in blue, green, red order.
  DibCanvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    // Each step runs only if the one before it succeeded. Ok() reports the outcome, and the
    // destructor undoes only the steps that happened.
    if (dc_ != nullptr) bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
    if (bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
  }
  ~DibCanvas() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool Ok() const { return bitmap_ != nullptr && bits_ != nullptr; }
  HDC dc() const { return dc_; }
  // DIB rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes: 15 + 3 = 18, and
  // masking off the low two bits gives 16.
  std::size_t Stride() const { return (static_cast<std::size_t>(width_) * 3 + 3) & ~std::size_t{3}; }

  Pixels Read() const {
    // GdiFlush makes GDI finish any batched drawing into the section before its bytes are read
    // directly.
    GdiFlush();
    Pixels picture(width_, height_);
    const auto* bytes = static_cast<const std::uint8_t*>(bits_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const std::uint8_t* p = bytes + y * Stride() + x * 3;
        // Bytes are stored blue, green, red, so they are reversed into the Colour's red, green,
        // blue order.
        picture.Set(x, y, {p[2], p[1], p[0]});
      }
    return picture;
  }
  void Write(const Pixels& picture) {
    auto* bytes = static_cast<std::uint8_t*>(bits_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const Colour c = picture.At(x, y);
        std::uint8_t* p = bytes + y * Stride() + x * 3;
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
      }
    GdiFlush();
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace

Size Win32Host::ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

std::optional<Size> Win32Host::WindowSize(WindowHandle window) {
  RECT rect;
  // The outer rectangle, frame included. A handle that names no window gives no size instead of a
  // made-up one.
  if (!GetWindowRect(reinterpret_cast<HWND>(window), &rect)) return std::nullopt;
  return Size{rect.right - rect.left, rect.bottom - rect.top};
}

bool Win32Host::AcquireScreenDC() {
  // screenMutex_ keeps a capture from using the screen context while another thread replaces or
  // releases it.
  std::lock_guard<std::mutex> lock(screenMutex_);
  // A context kept from an earlier call is released first, so repeated calls hold at most one.
  if (screenDC_ != nullptr) ReleaseDC(nullptr, screenDC_);
  // Captures land in 24-bit DIB sections, so GDI maps a palette-based screen's colours itself.
  screenDC_ = GetDC(nullptr);
  return screenDC_ != nullptr;
}

void Win32Host::ReleaseScreenDC() {
  std::lock_guard<std::mutex> lock(screenMutex_);
  if (screenDC_ != nullptr) ReleaseDC(nullptr, screenDC_);
  screenDC_ = nullptr;
}

std::optional<Pixels> Win32Host::CaptureScreen(int x, int y, int sourceWidth, int sourceHeight, int width, int height) {
  // An empty target gives no picture before the lock or any GDI object is taken.
  if (width <= 0 || height <= 0) return std::nullopt;
  std::lock_guard<std::mutex> lock(screenMutex_);
  if (screenDC_ == nullptr) return std::nullopt;
  DibCanvas canvas(width, height);
  if (!canvas.Ok()) return std::nullopt;
  BOOL copied;
  // Equal sizes copy pixel for pixel. Otherwise StretchBlt scales, and COLORONCOLOR drops rows and
  // columns rather than blending them. For example, 1920 columns squeezed into 480 keep about
  // every fourth one.
  if (sourceWidth == width && sourceHeight == height) {
    copied = BitBlt(canvas.dc(), 0, 0, width, height, screenDC_, x, y, SRCCOPY);
  } else {
    SetStretchBltMode(canvas.dc(), COLORONCOLOR);
    copied = StretchBlt(canvas.dc(), 0, 0, width, height, screenDC_, x, y, sourceWidth, sourceHeight, SRCCOPY);
  }
  // A failed copy gives no picture rather than the section's blank bytes.
  if (!copied) return std::nullopt;
  return canvas.Read();
}

std::optional<Pixels> Win32Host::CaptureScreenBlock(int x, int y, int width, int height) {
  return CaptureScreen(x, y, width, height, width, height);
}

// The whole primary screen, from its origin, scaled into width by height.
std::optional<Pixels> Win32Host::CaptureScreenScaled(int width, int height) {
  const Size screen = ScreenSize();
  return CaptureScreen(0, 0, screen.width, screen.height, width, height);
}

std::uint32_t Win32Host::ClipboardSequence() { return GetClipboardSequenceNumber(); }

std::optional<Pixels> Win32Host::TakeClipboardBitmap(std::uint32_t since) {
  // A bitmap that was there before is the player's, not a new picture of the screen: it stays untouched.
  if (GetClipboardSequenceNumber() == since || !IsClipboardFormatAvailable(CF_BITMAP)) return std::nullopt;
  // Another program that holds the clipboard open makes OpenClipboard fail for a moment.
  bool open = false;
  // Up to five tries, with 10 ms between them, so at most about 40 ms of sleeping before giving
  // up.
  for (int attempt = 0; attempt < 5 && !open; ++attempt) {
    if (attempt > 0) Sleep(10);
    open = OpenClipboard(main_) != 0;
  }
  if (!open) return std::nullopt;
  std::optional<Pixels> result;
  // Checked again once open, since the clipboard may have changed between the first check and
  // OpenClipboard.
  if (IsClipboardFormatAvailable(CF_BITMAP)) {
    // The handle stays the clipboard's: it is only selected and copied from here, never deleted.
    auto bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP header{};
    if (bitmap != nullptr && GetObjectA(bitmap, sizeof header, &header) != 0 && header.bmWidth > 0 &&
        header.bmHeight > 0) {
      DibCanvas canvas(header.bmWidth, header.bmHeight);
      HDC source = CreateCompatibleDC(nullptr);
      if (canvas.Ok() && source != nullptr) {
        // The old object is put back before the context is deleted, so the clipboard's bitmap is
        // no longer selected anywhere.
        HGDIOBJ old = SelectObject(source, bitmap);
        if (BitBlt(canvas.dc(), 0, 0, header.bmWidth, header.bmHeight, source, 0, 0, SRCCOPY)) result = canvas.Read();
        SelectObject(source, old);
      }
      if (source != nullptr) DeleteDC(source);
    }
    // Emptying needs the clipboard open, so it comes before CloseClipboard. It also runs when the
    // copy failed.
    EmptyClipboard();
  }
  CloseClipboard();
  return result;
}

DesktopArea Win32Host::VirtualScreen() {
  return {GetSystemMetrics(SM_XVIRTUALSCREEN),
          GetSystemMetrics(SM_YVIRTUALSCREEN),
          {GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CYVIRTUALSCREEN)}};
}

bool Win32Host::DesktopIsPrimaryScreen() {
  // True only when the virtual desktop is exactly the primary screen: origin at 0,0 and the same
  // width and height, so no other monitor extends it.
  return GetSystemMetrics(SM_XVIRTUALSCREEN) == 0 && GetSystemMetrics(SM_YVIRTUALSCREEN) == 0 &&
         GetSystemMetrics(SM_CXVIRTUALSCREEN) == GetSystemMetrics(SM_CXSCREEN) &&
         GetSystemMetrics(SM_CYVIRTUALSCREEN) == GetSystemMetrics(SM_CYSCREEN);
}

std::string Win32Host::DisplayDeviceName() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  // dmDeviceName is a fixed array that need not end in a zero, so its length is capped at the
  // array's size.
  if (!EnumDisplaySettingsA(nullptr, 0, &mode)) return "";
  const char* name = reinterpret_cast<const char*>(mode.dmDeviceName);
  return std::string(name, strnlen(name, sizeof mode.dmDeviceName));
}

// The picture is copied into a DIB, drawn on with GDI and read back. Any failure before the read
// leaves the picture unchanged.
void Win32Host::DrawText(Pixels& picture, int x, int y, const std::string& text, std::optional<Colour> background) {
  if (picture.Empty() || text.empty()) return;
  DibCanvas canvas(picture.width, picture.height);
  if (!canvas.Ok()) return;
  canvas.Write(picture);
  // A positive height asks for a 15-pixel character cell, bold, in white text.
  HFONT font = CreateFontA(15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial");
  HGDIOBJ oldFont = SelectObject(canvas.dc(), font);
  SetTextColor(canvas.dc(), RGB(255, 255, 255));
  if (background) {
    SetBkMode(canvas.dc(), OPAQUE);
    SetBkColor(canvas.dc(), RGB(background->r, background->g, background->b));
  } else {
    // Transparent mode changes only the glyphs' pixels, so the picture shows between the letters.
    SetBkMode(canvas.dc(), TRANSPARENT);
  }
  TextOutA(canvas.dc(), x, y, text.data(), static_cast<int>(text.size()));
  // The font is deselected before it is deleted, because a font still selected into a context must
  // not be deleted.
  SelectObject(canvas.dc(), oldFont);
  DeleteObject(font);
  picture = canvas.Read();
}

}  // namespace platform::win32
