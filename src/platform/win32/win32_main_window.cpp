#include "platform/win32/win32_host.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kMainClass[] = L"TfrmZV";
constexpr int kMainWidth = 554;
constexpr int kMainHeight = 375;
constexpr COLORREF kLogBackground = RGB(206, 206, 180);

}  // namespace

Win32Host::Win32Host(HINSTANCE instance) : instance_(instance) {}

Win32Host::~Win32Host() {
  if (logFont_) DeleteObject(logFont_);
  if (logBrush_) DeleteObject(logBrush_);
  // The mutex is held until the process ends; the system releases it then.
}

std::unique_ptr<FolderWatch> Win32Host::StartFolderWatch() {
  if (main_ == nullptr) return nullptr;
  // The watch's thread only posts: the news is taken and acted on by the window thread.
  HWND window = main_;
  return platform::StartFolderWatch([window] { return PostMessageA(window, kFolderChangeMessage, 0, 0) != 0; });
}

bool Win32Host::CreateMainWindow(MainWindowEvents& events) {
  events_ = &events;
  // The main window and its log pane and status bar are Unicode windows set through the wide calls, so that
  // a folder or player name in letters outside the ANSI code page reads right.
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = &Win32Host::WindowProc;
  wc.hInstance = instance_;
  wc.hIcon = LoadIconW(instance_, MAKEINTRESOURCEW(kIconMain));
  wc.hIconSm = wc.hIcon;
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMainClass;
  if (!RegisterClassExW(&wc)) return false;

  // The program declares itself DPI aware, so the system does not stretch the window: its size is in
  // pixels at 96 dots per inch and scaled here.
  const int width = Scaled(kMainWidth), height = Scaled(kMainHeight);
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  main_ = CreateWindowExW(0, kMainClass, Wide(appTitle_).c_str(), WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, left, top,
                          width, height, nullptr, nullptr, instance_, this);
  if (main_ == nullptr) return false;

  memLog_ = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
      0, 0, 0, 0, main_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlMemLog)), instance_, nullptr);
  SendMessageA(memLog_, EM_SETLIMITTEXT, 0x7FFFFFFE, 0);  // the log is never cut
  HDC screen = GetDC(nullptr);
  const int fontHeight = -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  // Verdana is proportional: asking for a fixed pitch as well would make GDI pick another face.
  logFont_ = CreateFontA(fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Verdana");
  SendMessageA(memLog_, WM_SETFONT, reinterpret_cast<WPARAM>(logFont_), FALSE);
  logBrush_ = CreateSolidBrush(kLogBackground);
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  statusBar_ = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0, main_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlStatusBar)), instance_, nullptr);
  // The first panel is 150 pixels at 96 dots per inch; the second takes the rest.
  int parts[2] = {Scaled(150), -1};
  SendMessageA(statusBar_, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(parts));
  LayoutChildren();

  taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
  AllowTaskbarCreated();
  creating_ = true;
  events.FormCreate();
  creating_ = false;
  if (closePending_) PostMessageA(main_, WM_CLOSE, 0, 0);
  return true;
}

void Win32Host::RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchOne(msg);
}

void Win32Host::CloseMainWindow() {
  if (main_ != nullptr) PostMessageA(main_, WM_CLOSE, 0, 0);
}

void Win32Host::SetMainCaption(const std::string& caption) {
  if (main_ != nullptr) SetWindowTextW(main_, Wide(caption).c_str());
}

void Win32Host::AppendLogLine(const std::string& text) {
  if (memLog_ == nullptr) return;
  const int length = GetWindowTextLengthW(memLog_);
  SendMessageW(memLog_, EM_SETSEL, length, length);
  // Every line after the first starts on a new line, so an empty first line counts too.
  const std::wstring line = Wide(logLines_++ > 0 ? "\r\n" + text : text);
  SendMessageW(memLog_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(line.c_str()));
}

void Win32Host::ApplyTimer(TimerId id, bool enabled, std::uint32_t interval) {
  if (main_ == nullptr) return;
  const UINT_PTR timer = static_cast<UINT_PTR>(id);
  KillTimer(main_, timer);
  if (enabled) SetTimer(main_, timer, interval, nullptr);
}

int Win32Host::Scaled(int pixels) const {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return MulDiv(pixels, dpi, 96);
}

void Win32Host::LayoutChildren() {
  if (main_ == nullptr || memLog_ == nullptr) return;
  RECT client;
  GetClientRect(main_, &client);
  int barHeight = 0;
  if (statusBar_ != nullptr) {
    SendMessageA(statusBar_, WM_SIZE, 0, 0);
    RECT bar;
    GetWindowRect(statusBar_, &bar);
    barHeight = bar.bottom - bar.top;
  }
  MoveWindow(memLog_, 0, 0, client.right, client.bottom - barHeight, TRUE);
}

void Win32Host::SetStatusText(int panel, const std::string& text) {
  if (statusBar_ != nullptr) SendMessageW(statusBar_, SB_SETTEXTW, panel, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

bool Win32Host::IsMainWindowVisible() { return main_ != nullptr && IsWindowVisible(main_); }

void Win32Host::ShowMainWindow() {
  if (main_ == nullptr) return;
  if (IsIconic(main_)) ShowWindow(main_, SW_RESTORE);
  ShowWindow(main_, SW_SHOW);
  SetForegroundWindow(main_);
}

void Win32Host::HideMainWindow() {
  if (main_ != nullptr) ShowWindow(main_, SW_HIDE);
}

void Win32Host::HideTaskbarButton() {
  // The main window is the program's only top-level window and owns its taskbar button, so hiding the
  // window has removed the button already.
}

LRESULT CALLBACK Win32Host::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr || host->main_ != window) return DefWindowProcW(window, message, wParam, lParam);
  return host->Handle(message, wParam, lParam);
}

LRESULT Win32Host::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      LayoutChildren();
      return 0;
    case WM_COMMAND:
      if (lParam == 0 && events_ != nullptr) events_->OnMenuCommand(LOWORD(wParam));
      return 0;
    case WM_INITMENUPOPUP: {
      auto found = submenuIds_.find(reinterpret_cast<HMENU>(wParam));
      if (found != submenuIds_.end() && events_ != nullptr) events_->OnMenuOpen(found->second);
      return 0;
    }
    case kSynchronizeMessage:
      (*reinterpret_cast<const std::function<void()>*>(lParam))();
      return 0;
    case kFolderChangeMessage:
      if (events_ != nullptr) events_->OnFolderChange();
      return 0;
    case kTrayMessage:
      if (events_ != nullptr) events_->OnTrayMessage(static_cast<std::uint32_t>(lParam));
      return 0;
    case WM_SYSCOMMAND:
      // Minimising hides the window when the program says so (it then lives in the notification area only);
      // otherwise the window minimises onto the taskbar as any other does.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && events_ != nullptr && events_->OnMinimize()) return 0;
      break;
    case WM_SHOWWINDOW:
      if (!wParam && events_ != nullptr) events_->OnHide();
      break;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lParam) == memLog_) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetBkColor(dc, kLogBackground);
        SetTextColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(logBrush_);
      }
      break;
    case WM_TIMER:
      if (wParam == kTrayRetryTimer) {
        KillTimer(main_, kTrayRetryTimer);
        if (tray_.Wanted() && !tray_.Shown()) TryAddTrayIcon();
        return 0;
      }
      if (events_ != nullptr) events_->OnTimer(static_cast<TimerId>(wParam));
      return 0;
    case WM_CLOSE:
      if (creating_) {
        closePending_ = true;
        return 0;
      }
      // Whatever waits for the user (the start-up question, a box of the running command, a dialog below it)
      // is answered with Cancel or No, level by level: a close does not wait for the user. The boxes of the
      // exit sequence itself, which runs once no command is left, are shown as usual.
      {
        endingModals_ = false;
        const bool exitRun = events_ == nullptr || events_->OnCloseRequest();
        endingModals_ = !exitRun;
        EndModalWindows();
        if (exitRun) DestroyWindow(main_);
      }
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // After this message no close or destroy comes: the process may be ended at any moment.
      if (wParam && events_ != nullptr) {
        events_->OnEndSession();
        RemoveTrayIcon();
        DestroyWindow(main_);
      }
      return 0;
    case WM_DESTROY:
      if (events_ != nullptr) events_->FormDestroy();
      PostQuitMessage(0);
      return 0;
    default:
      if (message == taskbarCreated_ && taskbarCreated_ != 0 && tray_.Wanted()) {
        tray_.Lost();
        TryAddTrayIcon();
      }
      break;
  }
  return DefWindowProcW(main_, message, wParam, lParam);
}

}  // namespace platform::win32
