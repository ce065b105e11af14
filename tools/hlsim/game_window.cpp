/*
 * Creates and drives the simulated game windows: CreateGameWindow registers a class chosen by the
 * client and shows the window as the mode asks, ShowCover keeps one cover window that it raises on
 * each call, and BringToFront restores and raises either. Function keys are converted between
 * names and virtual-key codes and posted as keyboard messages, and PaintConsole draws the newest
 * console lines.
 */
#include "game_window.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "command_line.h"

namespace hlsim {
namespace {

constexpr char kGameClass[] = "Half-Life";
constexpr char kSdlClass[] = "SDL_app";
constexpr char kCoverClass[] = "HlsimCover";

LRESULT CALLBACK CoverProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

std::string ModTitle() {
  std::ifstream liblist("liblist.gam");
  std::string line;
  while (std::getline(liblist, line)) {
    std::istringstream words(line);
    std::string key, value;
    // Only a line whose first word is exactly game counts; the first such line with a quoted value
    // wins.
    if (!(words >> key) || key != "game") continue;
    const std::size_t open = line.find('"'), close = line.rfind('"');
    // The value lies between the first and last quote: game "Counter-Strike" gives Counter-Strike;
    // a line with a single quote is skipped.
    if (open != std::string::npos && close > open) return line.substr(open + 1, close - open - 1);
  }
  // Also the answer when liblist.gam cannot be opened.
  return "Counter-Strike";
}

// Bits 16 to 23 of a key message's lParam hold the scan code.
bool HasScanCode(LPARAM lParam) { return ((lParam >> 16) & 0xFF) != 0; }

HWND CreateGameWindow(HINSTANCE instance, WindowMode mode, Client client, WNDPROC procedure) {
  const bool steam = client == Client::kSteam;
  const char* className = steam ? kSdlClass : kGameClass;
  const std::string title = steam ? ModTitle() : "Half-Life";
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = className;
  RegisterClassA(&windowClass);

  // The game takes the whole screen in a popup; the windowed mode is the negative case tests need.
  HWND window;
  // Windowed gets a framed 640 by 480 window; full screen and minimized both get a popup the size
  // of the primary screen.
  if (mode == WindowMode::kWindowed) {
    window = CreateWindowExA(0, className, title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, nullptr, nullptr,
                             instance, nullptr);
  } else {
    window = CreateWindowExA(0, className, title.c_str(), WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  }
  if (!window) return nullptr;
  if (mode == WindowMode::kMinimized) {
    ShowWindow(window, SW_SHOWMINIMIZED);
  } else {
    ShowWindow(window, SW_SHOW);
    BringToFront(window);
  }
  UpdateWindow(window);
  return window;
}

HWND ShowCover(HINSTANCE instance, HWND cover) {
  // Only the first call registers the class and creates the window; later calls reuse the handle
  // they are given.
  if (!cover) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &CoverProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = kCoverClass;
    RegisterClassA(&windowClass);
    cover = CreateWindowExA(0, kCoverClass, "Hlsim Cover", WS_OVERLAPPEDWINDOW, 100, 100, 400, 300, nullptr, nullptr,
                            instance, nullptr);
    if (!cover) return nullptr;
  }
  ShowWindow(cover, SW_SHOWNORMAL);
  BringToFront(cover);
  return cover;
}

void BringToFront(HWND window) {
  // A minimized window is restored first, since raising it alone would leave it iconic.
  if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window);
  SetFocus(window);
}

std::string FunctionKeyName(WPARAM key) {
  if (key < VK_F1 || key > VK_F12) return "";
  char name[4];
  // VK_F1..VK_F12 are consecutive codes, so VK_F10 gives F10; the 4-byte buffer fits F12 and its
  // terminator.
  std::snprintf(name, sizeof name, "F%u", static_cast<unsigned>(key - VK_F1 + 1));
  return name;
}

UINT FunctionKeyCode(const std::string& name) {
  for (UINT key = VK_F1; key <= VK_F12; ++key)
    if (Upper(name) == FunctionKeyName(key)) return key;
  return 0;
}

void PostKey(HWND window, UINT key, bool withScanCode) {
  const LPARAM scan = withScanCode ? static_cast<LPARAM>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC)) << 16 : 0;
  // F10 is a system key: the keyboard delivers it as WM_SYSKEYDOWN.
  const UINT down = key == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
  const UINT up = key == VK_F10 ? WM_SYSKEYUP : WM_KEYUP;
  PostMessageA(window, down, key, scan | 1);
  // lParam carries a repeat count of 1 and the scan code in bits 16 to 23; the down message leaves
  // bit 30 clear, so GameProcedure takes it as a fresh press, and the up message sets bit 30 and
  // bit 31.
  PostMessageA(window, up, key, scan | 1 | (1L << 30) | (1L << 31));
}

void PaintConsole(HWND window, const std::vector<std::string>& lines) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
  SetTextColor(dc, RGB(255, 180, 0));
  SetBkMode(dc, TRANSPARENT);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  // Falls back to 12 pixels when the font reports no height, so the division below cannot divide
  // by zero.
  const int height = metrics.tmHeight > 0 ? metrics.tmHeight : 12;
  const std::size_t fit = static_cast<std::size_t>(client.bottom / height);
  const std::size_t first = lines.size() > fit ? lines.size() - fit : 0;
  for (std::size_t i = first; i < lines.size(); ++i)
    TextOutA(dc, 4, static_cast<int>(i - first) * height, lines[i].c_str(), static_cast<int>(lines[i].size()));
  EndPaint(window, &paint);
}

}  // namespace hlsim
