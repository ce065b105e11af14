// The Win32 host's screen, clipboard, key and text calls of the AntiCheat capture, in-process under Wine and
// Xvfb.
#include <windows.h>

#include <string>

#include "check.h"
#include "platform/win32/win32_host.h"

namespace {

LRESULT CALLBACK RedWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT rect;
    GetClientRect(window, &rect);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(reinterpret_cast<HDC>(wParam), &rect, red);
    DeleteObject(red);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool AllOf(const platform::Pixels& picture, platform::Colour colour) {
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (!(picture.At(x, y) == colour)) return false;
  return true;
}

int Count(const platform::Pixels& picture, platform::Colour colour) {
  int n = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) n += picture.At(x, y) == colour;
  return n;
}

// Puts a new bitmap of the size on the clipboard the documented way: the clipboard opened with a window as
// its owner, emptied (which makes that window the owner) and then given the data.
bool PutBitmap(HWND owner, int width, int height) {
  HDC screenDC = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screenDC, width, height);
  ReleaseDC(nullptr, screenDC);
  if (!OpenClipboard(owner)) return false;
  const bool put = EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap) != nullptr;
  CloseClipboard();
  if (!put) DeleteObject(bitmap);
  return put;
}

// The keyboard events that reach the system, seen through a low-level hook.
std::string g_keyEvents;

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (key->vkCode == VK_SNAPSHOT) {
      g_keyEvents += (key->flags & LLKHF_UP) ? "up " : "down ";
      g_keyEvents += std::to_string(key->scanCode) + ";";
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The pieces of the Print Screen path: the key pressed and released, and only a bitmap that arrived after
// the sequence number was read is taken.
void CheckClipboardPath(platform::win32::Win32Host& host) {
  HWND owner = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  CHECK(owner != nullptr);

  CHECK(PutBitmap(owner, 48, 16));  // the player's own picture
  const std::uint32_t before = host.ClipboardSequence();
  CHECK(!host.TakeClipboardBitmap(before));
  CHECK(IsClipboardFormatAvailable(CF_BITMAP));  // the player's picture stays

  CHECK(PutBitmap(owner, 64, 32));  // a new picture
  CHECK(host.ClipboardSequence() != before);
  const auto grabbed = host.TakeClipboardBitmap(before);
  CHECK(grabbed && grabbed->width == 64 && grabbed->height == 32);
  CHECK(!IsClipboardFormatAvailable(CF_BITMAP));
  CHECK(!host.TakeClipboardBitmap(host.ClipboardSequence()));

  HHOOK hook = SetWindowsHookExA(WH_KEYBOARD_LL, &KeyboardHook, GetModuleHandleA(nullptr), 0);
  CHECK(hook != nullptr);
  g_keyEvents.clear();
  CHECK(host.KeyPress(VK_SNAPSHOT, 1));
  // The hook runs on this thread while it handles messages.
  for (int i = 0; i < 20 && g_keyEvents.size() < 12; ++i) {
    host.ProcessMessages();
    Sleep(10);
  }
  UnhookWindowsHookEx(hook);
  CHECK_EQ(g_keyEvents, std::string("down 1;up 1;"));
  CHECK((GetAsyncKeyState(VK_SNAPSHOT) & 0x8000) == 0);  // no key is left down
  DestroyWindow(owner);
}

}  // namespace

int main() {
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));

  const platform::Size screen = host.ScreenSize();
  CHECK(screen.width > 0 && screen.height > 0);
  CHECK(host.DisplayDeviceName().size() <= 32);

  WNDCLASSA cls{};
  cls.lpfnWndProc = RedWindow;
  cls.hInstance = GetModuleHandleA(nullptr);
  cls.lpszClassName = "ZvRedTest";
  RegisterClassA(&cls);
  HWND red = CreateWindowExA(WS_EX_TOPMOST, "ZvRedTest", "", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, nullptr,
                             nullptr, cls.hInstance, nullptr);
  CHECK(red != nullptr);
  for (int i = 0; i < 20; ++i) {
    host.ProcessMessages();
    Sleep(25);
  }
  const auto size = host.WindowSize(reinterpret_cast<platform::WindowHandle>(red));
  CHECK(size && *size == (platform::Size{200, 200}));

  CHECK(!host.CaptureScreenBlock(150, 150, 10, 10));  // no screen context yet
  CHECK(host.AcquireScreenDC());
  const auto block = host.CaptureScreenBlock(150, 150, 10, 10);
  CHECK(block && block->width == 10 && block->height == 10 && AllOf(*block, {255, 0, 0}));
  const auto scaled = host.CaptureScreenScaled(screen.width / 2, screen.height / 2);
  CHECK(scaled && scaled->width == screen.width / 2);
  CHECK(scaled && scaled->At(75, 75) == (platform::Colour{255, 0, 0}));
  host.ReleaseScreenDC();
  DestroyWindow(red);

  // Text: white on the given background, or on what is there.
  platform::Pixels marked(120, 30, platform::Blue);
  host.DrawText(marked, 5, 5, "Code 002", platform::Blue);
  CHECK(Count(marked, platform::White) > 20);
  CHECK(Count(marked, platform::White) + Count(marked, platform::Blue) > 120 * 30 * 9 / 10);
  CHECK(marked.At(0, 0) == platform::Blue);
  platform::Pixels lines(300, 30, platform::Black);
  host.DrawText(lines, 5, 5, "Player   1.3.040   1024x768", std::nullopt);
  CHECK(Count(lines, platform::White) > 50);
  CHECK(lines.At(299, 29) == platform::Black);

  CheckClipboardPath(host);

  return win32_tests::Summary();
}
