#include "platform/win32/win32_host.h"

#include <commctrl.h>
#include <objbase.h>
#include <shellapi.h>
#include <wincrypt.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/win32/date_time_text.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace platform::win32 {
namespace {

constexpr wchar_t kMainClass[] = L"TfrmZV";
constexpr int kMainWidth = 554;
constexpr int kMainHeight = 375;
constexpr COLORREF kLogBackground = RGB(206, 206, 180);
constexpr UINT kTrayMessage = WM_USER + 1;
constexpr UINT kSynchronizeMessage = WM_APP + 1;
constexpr UINT kFolderChangeMessage = WM_APP + 2;

// A REG_SZ or REG_EXPAND_SZ value (left unexpanded) as UTF-8. The stored text need not end in a NUL.
std::optional<std::string> ReadWideText(HKEY key, const std::string& name) {
  const std::wstring wideName = Wide(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  text.resize(std::min<std::size_t>(size / sizeof(wchar_t), text.size()));
  const auto end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return Utf8(text);
}

class Win32RegistryKey : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { RegCloseKey(key_); }

  std::optional<RegValue> Read(const std::string& name) override {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    std::vector<std::uint8_t> data(size);
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    data.resize(size);
    RegValue value;
    value.data = std::move(data);
    switch (type) {
      case REG_DWORD:
        value.type = RegType::Dword;
        break;
      case REG_SZ:
        value.type = RegType::String;
        while (!value.data.empty() && value.data.back() == 0) value.data.pop_back();
        break;
      case REG_BINARY:
        value.type = RegType::Binary;
        break;
      default:
        value.type = RegType::Other;
    }
    return value;
  }

  bool WriteDword(const std::string& name, std::int32_t value) override {
    DWORD raw = static_cast<DWORD>(value);
    return RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&raw), sizeof raw) ==
           ERROR_SUCCESS;
  }

  bool WriteString(const std::string& name, const std::string& value) override {
    return RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  }

  bool WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value) override {
    return RegSetValueExA(key_, name.c_str(), 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())) ==
           ERROR_SUCCESS;
  }

  bool DeleteValue(const std::string& name) override { return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS; }

  std::optional<std::string> ReadUnicode(const std::string& name) override { return ReadWideText(key_, name); }

  bool WriteUnicode(const std::string& name, const std::string& value) override {
    const std::wstring text = Wide(value);
    return RegSetValueExW(key_, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

 private:
  HKEY key_;
};

// Whether the process runs elevated ("as administrator" under User Account Control); nullopt, with the
// system's error, when its token cannot be read.
std::optional<bool> Elevated(HANDLE process) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &token)) return std::nullopt;
  TOKEN_ELEVATION elevation{};
  DWORD size = 0;
  const bool read = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) != 0;
  const DWORD error = GetLastError();
  CloseHandle(token);
  SetLastError(error);
  if (!read) return std::nullopt;
  return elevation.TokenIsElevated != 0;
}

struct DialogSearch {
  HWND main;
  HWND found;
};

// A modal dialog (or message box) disables its owner, so the enabled one is the innermost. It may not be
// shown yet: a dialog box shows itself only when its modal loop first runs idle.
BOOL CALLBACK FindOpenDialog(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<DialogSearch*>(param);
  char name[16] = {};
  if (window != search->main && IsWindowEnabled(window) && GetClassNameA(window, name, sizeof name) > 0 &&
      std::strcmp(name, "#32770") == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

Win32Host::Win32Host(HINSTANCE instance) : instance_(instance) {}

Win32Host::~Win32Host() {
  if (logFont_) DeleteObject(logFont_);
  if (logBrush_) DeleteObject(logBrush_);
  // The mutex is held until the process ends; the system releases it then.
}

std::string Win32Host::ExePath() {
  // The narrow call would turn letters outside the ANSI code page into "?".
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::string();
    if (n < buffer.size()) {
      buffer.resize(n);
      return Utf8(buffer);
    }
    buffer.resize(buffer.size() * 2);  // cut off: try a larger buffer
  }
}

std::vector<std::string> Win32Host::Arguments() {
  std::vector<std::string> args;
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  if (argv == nullptr) return args;
  for (int i = 1; i < count; ++i) args.push_back(Utf8(argv[i]));
  LocalFree(argv);
  return args;
}

void Win32Host::SetAppTitle(const std::string& title) { appTitle_ = title; }

bool Win32Host::CreateSingleInstanceMutex(const std::string& name) {
  mutex_ = CreateMutexA(nullptr, TRUE, name.c_str());
  // Access denied: the mutex exists and belongs to an instance that runs with higher rights.
  if (mutex_ == nullptr) return GetLastError() != ERROR_ACCESS_DENIED;
  return GetLastError() != ERROR_ALREADY_EXISTS;
}

void Win32Host::RaisePriority() {
  if (HANDLE process = OpenProcess(PROCESS_SET_INFORMATION, FALSE, GetCurrentProcessId())) {
    SetPriorityClass(process, HIGH_PRIORITY_CLASS);
    CloseHandle(process);
  }
  RaiseThreadPriority();
}

void Win32Host::TrimWorkingSet() {
  if (HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, GetCurrentProcessId())) {
    SetProcessWorkingSetSize(process, static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
    CloseHandle(process);
  }
}

void Win32Host::StopProgram(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

std::string Win32Host::NowText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string text;
  LocalDateTimeText(now, text);
  return text;
}

double Win32Host::NowSerial() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME stamp;
  SystemTimeToFileTime(&now, &stamp);
  const double ticks = static_cast<double>((static_cast<ULONGLONG>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime);
  constexpr double kTicksPerDay = 864e9;        // 100 ns ticks
  constexpr double kDays1601To1899 = 109205.0;  // 1 January 1601 to 30 December 1899
  return ticks / kTicksPerDay - kDays1601To1899;
}

char Win32Host::DecimalSeparator() {
  char separator[8] = {};
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1 ? separator[0] : '.';
}

WindowHandle Win32Host::ForegroundWindow() { return reinterpret_cast<WindowHandle>(GetForegroundWindow()); }

bool Win32Host::PressKey(std::uint8_t virtualKey) {
  return KeyPress(virtualKey, static_cast<std::uint8_t>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC)));
}

// The high bit says the key is down now; the low bit (pressed since the last call) is not to be relied on.
bool Win32Host::IsKeyDown(std::uint8_t virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

WindowHandle Win32Host::FindTopWindow(const std::string& className) {
  return reinterpret_cast<WindowHandle>(FindWindowA(className.c_str(), nullptr));
}

namespace {

// The file name of the executable of the window's process; empty when the process cannot be asked.
std::string ExeNameOf(HWND window) {
  DWORD id = 0;
  if (GetWindowThreadProcessId(window, &id) == 0 || id == 0) return {};
  // Limited query rights are granted for processes of other users and elevated ones as well.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return {};
  std::wstring path(32768, L'\0');
  DWORD size = static_cast<DWORD>(path.size());
  const BOOL named = QueryFullProcessImageNameW(process, 0, path.data(), &size);
  CloseHandle(process);
  if (!named) return {};
  path.resize(size);
  const std::size_t slash = path.find_last_of(L"\\/");
  return Utf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

struct WindowListing {
  std::vector<std::wstring> classes;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM param) {
  auto& listing = *reinterpret_cast<WindowListing*>(param);
  wchar_t name[257] = {};
  const int length = GetClassNameW(window, name, 257);
  if (length <= 0) return TRUE;
  const std::wstring className(name, static_cast<std::size_t>(length));
  for (const std::wstring& wanted : listing.classes)
    if (className == wanted) {
      listing.found.push_back(window);
      break;
    }
  return TRUE;
}

}  // namespace

std::vector<TopWindow> Win32Host::ListTopWindows(const std::vector<std::string>& classNames) {
  WindowListing listing;
  for (const std::string& name : classNames) listing.classes.push_back(Wide(name));
  // EnumWindows goes through the top-level windows in Z order, the frontmost first. The processes are
  // asked only afterwards, outside the enumeration.
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&listing));
  std::vector<TopWindow> windows;
  for (HWND window : listing.found) {
    wchar_t name[257] = {};
    const int length = GetClassNameW(window, name, 257);
    if (length <= 0) continue;  // closed meanwhile
    windows.push_back({reinterpret_cast<WindowHandle>(window), Utf8(std::wstring(name, length)), ExeNameOf(window)});
  }
  return windows;
}

bool Win32Host::RunsWithHigherRights(WindowHandle window) {
  DWORD id = 0;
  if (GetWindowThreadProcessId(reinterpret_cast<HWND>(window), &id) == 0 || id == 0) return false;
  const std::optional<bool> own = Elevated(GetCurrentProcess());
  if (own.value_or(false)) return false;  // nothing runs higher than an elevated process of the user
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const std::optional<bool> theirs = Elevated(process);
  const DWORD error = GetLastError();
  CloseHandle(process);
  // The token of an elevated process of the same user is closed to a process without elevation.
  if (!theirs) return error == ERROR_ACCESS_DENIED;
  return *theirs;
}

std::optional<std::string> Win32Host::ShellOpen(const std::string& verb, const std::string& file,
                                                const std::string& params) {
  // The shell may hand the work to extensions through COM; its documentation asks for COM initialised
  // apartment-threaded on the calling thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring wideVerb = Wide(verb), wideFile = Wide(file), wideParams = Wide(params);
  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  // NOASYNC: the update hand-over ends its process right after the call. FLAG_NO_UI: the caller reports.
  info.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = verb.empty() ? nullptr : wideVerb.c_str();
  info.lpFile = wideFile.c_str();
  info.lpParameters = params.empty() ? nullptr : wideParams.c_str();
  info.nShow = SW_SHOWNORMAL;
  std::optional<std::string> failure;
  if (!ShellExecuteExW(&info)) failure = ErrorText(GetLastError());
  if (SUCCEEDED(com)) CoUninitialize();
  return failure;
}

MsgResult Win32Host::MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons, MsgIcon icon) {
  UINT flags = IsQuestion(buttons) ? MB_YESNO : MB_OK;
  if (buttons == MsgButtons::YesNoDefaultNo) flags |= MB_DEFBUTTON2;
  switch (icon) {
    case MsgIcon::Question:
      flags |= MB_ICONQUESTION;
      break;
    case MsgIcon::Error:
      flags |= MB_ICONERROR;
      break;
    case MsgIcon::Information:
      flags |= MB_ICONINFORMATION;
      break;
    case MsgIcon::None:
      break;
  }
  // While a close ends the modal levels no new one waits for the user: a question is declined, and the text
  // of a notice goes into the log pane.
  if (endingModals_) {
    if (IsQuestion(buttons)) return MsgResult::No;
    AppendLogLine(text);
    return MsgResult::Ok;
  }
  const int answer =
      ::MessageBoxW(MessageBoxOwner(), Wide(text).c_str(), Wide(caption).c_str(), flags | MB_SETFOREGROUND);
  AfterModal();
  switch (answer) {
    case IDYES:
      return MsgResult::Yes;
    case IDNO:
      return MsgResult::No;
    case IDCANCEL:
      return MsgResult::Cancel;
    default:
      return MsgResult::Ok;
  }
}

HWND Win32Host::MessageBoxOwner() const {
  // A box over an open dialog must disable it, or the dialog stays live behind the box and a second OK
  // can enter its handler again.
  DialogSearch search{main_, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), &FindOpenDialog, reinterpret_cast<LPARAM>(&search));
  if (search.found != nullptr) return search.found;
  return main_ != nullptr && IsWindowVisible(main_) ? main_ : nullptr;
}

std::unique_ptr<RegistryKey> Win32Host::OpenUserKey(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

std::optional<std::string> Win32Host::ReadRegistryText(RegRoot root, const std::string& path, const std::string& name) {
  HKEY key = nullptr;
  // Read access only: nothing is created, and another program's key is never changed.
  if (RegOpenKeyExW(root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, Wide(path).c_str(), 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  auto text = ReadWideText(key, name);
  RegCloseKey(key);
  return text;
}

std::optional<std::uint32_t> Win32Host::ReadRegistryDword(RegRoot root, const std::string& path,
                                                          const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, Wide(path).c_str(), 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof value;
  const LSTATUS status =
      RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> Win32Host::ProtectSecret(const std::string& secret) {
  DATA_BLOB in{static_cast<DWORD>(secret.size()), reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"Zandrovel", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::vector<std::uint8_t> blob(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return blob;
}

std::optional<std::string> Win32Host::UnprotectSecret(const std::vector<std::uint8_t>& blob) {
  DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::string secret(reinterpret_cast<char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return secret;
}

void Win32Host::Synchronize(const std::function<void()>& work) {
  if (GetCurrentThreadId() == windowThread_ || main_ == nullptr) {
    work();
    return;
  }
  // SendMessage blocks this thread until the window thread has run the work.
  SendMessageA(main_, kSynchronizeMessage, 0, reinterpret_cast<LPARAM>(&work));
}

std::uint32_t Win32Host::TickCount() { return GetTickCount(); }

void Win32Host::DispatchOne(MSG& msg) {
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

void Win32Host::ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // Leave the quit request for the message loop that owns it.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    DispatchOne(msg);
  }
}

void Win32Host::WaitForMessages(std::uint32_t ms) { MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT); }

std::unique_ptr<FolderWatch> Win32Host::StartFolderWatch() {
  if (main_ == nullptr) return nullptr;
  // The watch's thread only posts: the news is taken and acted on by the window thread.
  HWND window = main_;
  return platform::StartFolderWatch([window] { return PostMessageA(window, kFolderChangeMessage, 0, 0) != 0; });
}

void Win32Host::ProcessSentMessages() {
  // PeekMessage delivers every pending sent message before it looks at the queue; the filter then finds
  // no queued message to take, and PM_NOREMOVE would leave one there anyway. The call also tells the system
  // that the thread still handles its messages.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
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

std::string Win32Host::WindowTitle(WindowHandle window) {
  char title[256] = {};
  GetWindowTextA(reinterpret_cast<HWND>(window), title, sizeof title);
  return title;
}

bool Win32Host::PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
  return PostMessageA(reinterpret_cast<HWND>(window), message, wParam, lParam) != 0;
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
      // Minimising hides the window: the program then lives in the notification area only.
      if ((wParam & 0xFFF0) == SC_MINIMIZE && events_ != nullptr) {
        events_->OnMinimize();
        return 0;
      }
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
