// Every interface of the platform on the real Win32 API, in one object because they share the main window
// (class TfrmZV with its log pane, menus and icon), which owns the dialogs and message boxes, takes the
// hand-overs and timers and runs the loop. Each concern is implemented in a file of its own
// (win32_{concern}.cpp); the program reaches each only through its own interface.
#pragma once

#include <windows.h>
// The interfaces have members of these names; keep the Win32 macros from renaming them.
#undef MessageBox
#undef DrawText

#include <shellapi.h>

#include <map>
#include <mutex>

#include "platform/calendar.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/keyboard.h"
#include "platform/log_pane.h"
#include "platform/main_window.h"
#include "platform/menus.h"
#include "platform/message_boxes.h"
#include "platform/message_pump.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/shell.h"
#include "platform/tray.h"
#include "platform/user_store.h"
#include "platform/tray_icon_state.h"

namespace platform::win32 {

// The main window's own messages.
inline constexpr UINT kTrayMessage = WM_USER + 1;         // the notification icon's mouse messages
inline constexpr UINT kSynchronizeMessage = WM_APP + 1;   // lParam: the work of a worker thread's hand-over
inline constexpr UINT kFolderChangeMessage = WM_APP + 2;  // the folder watch has news

// The name of the section in which the running instance publishes its process id.
inline std::string InstanceSectionName(const std::string& mutexName) { return mutexName + ".Instance"; }

class Win32Host : public Process,
                  public Calendar,
                  public MessagePump,
                  public Desktop,
                  public Keyboard,
                  public Shell,
                  public UserStore,
                  public MainWindow,
                  public LogPane,
                  public Menus,
                  public Tray,
                  public MessageBoxes,
                  public Dialogs,
                  public Screen {
 public:
  explicit Win32Host(HINSTANCE instance);
  ~Win32Host() override;

  std::string ExePath() override;
  std::vector<std::string> Arguments() override;
  void SetAppTitle(const std::string& title) override;
  bool CreateSingleInstanceMutex(const std::string& name, std::uint32_t waitMs) override;
  void ReleaseSingleInstanceMutex() override;
  void DebugOutput(const std::string& line) override;
  void RaisePriority() override;
  void TrimWorkingSet() override;
  [[noreturn]] void StopProgram(int exitCode) override;
  std::string NowText() override;
  double NowSerial() override;
  char DecimalSeparator() override;

  WindowHandle FindTopWindow(const std::string& className) override;
  std::vector<TopWindow> ListTopWindows(const std::vector<std::string>& classNames) override;
  WindowHandle ForegroundWindow() override;
  CloseResult SendCloseAndWait(WindowHandle window) override;
  bool RunsWithHigherRights(WindowHandle window) override;
  bool BringInstanceForward(const std::string& mutexName) override;
  bool PressKey(std::uint8_t virtualKey) override;
  bool IsKeyDown(std::uint8_t virtualKey) override;
  std::optional<std::string> ShellOpen(const std::string& verb, const std::string& file,
                                       const std::string& params) override;
  MsgResult MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                       MsgIcon icon) override;
  TickedAnswer AskWithTick(const std::string& question, const std::string& details, const std::string& caption,
                           const std::string& tickCaption) override;
  // The task dialog of AskWithTick while it is open (a close request answers it No).
  HWND TaskDialogWindow() const { return taskDialog_; }

  std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) override;
  std::optional<std::string> ReadRegistryText(RegRoot root, const std::string& path, const std::string& name) override;
  std::optional<std::uint32_t> ReadRegistryDword(RegRoot root, const std::string& path,
                                                 const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> ProtectSecret(const std::string& secret) override;
  std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& blob) override;

  void Synchronize(const std::function<void()>& work) override;
  std::uint32_t TickCount() override;
  void ProcessMessages() override;
  void WaitForMessages(std::uint32_t ms) override;
  void ProcessSentMessages() override;

  bool CreateMainWindow(MainWindowEvents& events) override;
  void RunMessageLoop() override;
  void CloseMainWindow() override;
  void SetMainCaption(const std::string& caption) override;
  void AppendLogLine(const std::string& text) override;
  void ApplyTimer(TimerId id, bool enabled, std::uint32_t interval) override;
  std::unique_ptr<FolderWatch> StartFolderWatch() override;

  void BuildMenus(const std::vector<MenuItemSpec>& items) override;
  void SetMenuItemState(int id, bool enabled, bool checked) override;
  void SetMenuCaption(int id, const std::string& caption) override;
  void PopupTrayMenu() override;
  void SetStatusText(int panel, const std::string& text) override;
  bool IsMainWindowVisible() override;
  void ShowMainWindow() override;
  void HideMainWindow() override;
  void HideTaskbarButton() override;
  bool AddTrayIcon() override;
  void ShowTrayBalloon(const std::string& text) override;
  void RemoveTrayIcon() override;
  // The shell call behind the icon. Tests put a failing one in its place: a taskbar that refuses an icon
  // cannot be made on purpose.
  using NotifyIconCall = BOOL(WINAPI*)(DWORD, PNOTIFYICONDATAA);
  void SetNotifyIconCall(NotifyIconCall call) { notifyIcon_ = call; }
  bool TrayIconShown() const override { return tray_.Shown(); }
  // True when the main window takes "TaskbarCreated" from processes of a lower integrity level as well.
  bool TaskbarCreatedAllowed() const { return taskbarCreatedAllowed_; }
  void ShowAboutBox(const std::vector<std::string>& lines) override;
  SearchDialogResult ShowSearchDialog() override;
  std::optional<Credentials> ShowRegDialog(const std::string& name, const std::string& pass) override;
  std::optional<GameChoiceResult> ShowChooseGameDialog(const std::vector<GameChoice>& games,
                                                       std::size_t selected) override;
  std::optional<std::vector<BanListEdit>> ShowBanListsDialog(const std::vector<BanListEdit>& lists,
                                                             const BanListsDialogActions& actions) override;
  std::optional<std::vector<std::size_t>> ShowMarksDialog(const std::vector<MarkRow>& marks) override;
  std::optional<std::string> ShowSaveFileDialog(const std::string& caption, const std::string& suggestedName,
                                                const std::string& filterName,
                                                const std::string& filterPattern) override;
  std::string WindowTitle(WindowHandle window) override;
  bool PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam) override;
  bool ShowIrcDialog(IrcDialogValues& values, const std::function<bool(IrcDialogValues&)>& onOk) override;
  bool ShowProxyDialog(ProxyDialogValues& values) override;
  std::optional<std::string> ShowSayCmdDialog(const std::string& current) override;
  bool ShowOnlineServicesDialog(OnlineServicesValues& values,
                                const std::function<bool(OnlineServicesValues&)>& onOk) override;

  Size ScreenSize() override;
  std::optional<Size> WindowSize(WindowHandle window) override;
  bool AcquireScreenDC() override;
  void ReleaseScreenDC() override;
  std::optional<Pixels> CaptureScreenBlock(int x, int y, int width, int height) override;
  std::optional<Pixels> CaptureScreenScaled(int width, int height) override;
  bool KeyPress(std::uint8_t virtualKey, std::uint8_t scanCode) override;
  std::uint32_t ClipboardSequence() override;
  std::optional<Pixels> TakeClipboardBitmap(std::uint32_t since) override;
  bool DesktopIsPrimaryScreen() override;
  DesktopArea VirtualScreen() override;
  std::string DisplayDeviceName() override;
  void DrawText(Pixels& picture, int x, int y, const std::string& text, std::optional<Colour> background) override;
  void RaiseThreadPriority() override;

 private:
  std::optional<Pixels> CaptureScreen(int x, int y, int sourceWidth, int sourceHeight, int width, int height);
  HDC screenDC_ = nullptr;
  std::mutex screenMutex_;  // the screen context is used by the window thread and the upload thread

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void DispatchOne(MSG& msg);

  HINSTANCE instance_;
  HANDLE mutex_ = nullptr;
  HANDLE instanceSection_ = nullptr;  // holds this process's id while it is the running instance
  void PublishInstance(const std::string& mutexName);
  HWND taskDialog_ = nullptr;
  static HRESULT CALLBACK TaskDialogEvents(HWND window, UINT notification, WPARAM, LPARAM, LONG_PTR host);
  HWND main_ = nullptr;
  HWND memLog_ = nullptr;
  HWND statusBar_ = nullptr;
  HMENU menuBar_ = nullptr;
  HMENU trayMenu_ = nullptr;
  std::map<HMENU, int> submenuIds_;  // which menu item a popup belongs to, for WM_INITMENUPOPUP
  void LayoutChildren();
  // The window a message box belongs to: the innermost open dialog, else the main window while visible.
  HWND MessageBoxOwner() const;
  int Scaled(int pixels) const;
  HFONT logFont_ = nullptr;
  HBRUSH logBrush_ = nullptr;
  MainWindowEvents* events_ = nullptr;
  // A close request that arrives while the window is still being set up (a message sent by another
  // process is handled whenever the set-up waits for one) is carried out once the set-up is complete.
  bool creating_ = false;
  bool closePending_ = false;
  TrayIconState tray_;
  NotifyIconCall notifyIcon_ = Shell_NotifyIconA;
  bool taskbarCreatedAllowed_ = false;
  static constexpr UINT_PTR kTrayRetryTimer = 100;  // apart from the numbers of TimerId
  // Adds the icon once and, by the result, starts or ends the timer of the next try.
  bool TryAddTrayIcon();
  // An instance run as administrator gets Explorer's broadcast only when it lets it through its filter.
  void AllowTaskbarCreated();
  UINT taskbarCreated_ = 0;  // the message Explorer broadcasts when it has made a new taskbar
  // Answers every modal dialog and message box of this thread the way their Cancel or No button does, and
  // closes a tray menu that is open: a close request does not wait for the user.
  void EndModalWindows();
  // From a close that had to wait for a running command until that command has ended: every modal level is
  // ended, innermost first (each one that returns ends the next), and none is opened.
  bool endingModals_ = false;
  void AfterModal();
  // A dialog box of the resources, not shown (IDCANCEL) while modal levels are being ended.
  INT_PTR RunDialog(int resource, DLGPROC proc, LPARAM param);
  std::size_t logLines_ = 0;
  std::string appTitle_;
  DWORD windowThread_ = GetCurrentThreadId();
};

}  // namespace platform::win32
