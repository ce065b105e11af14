// Folder platform: the only code that talks to the operating system.
//
// The operating system as the program sees it: windows of other programs, the main window, message boxes,
// the registry, the shell, the clock and the message pump. Everything outside src/platform talks to the
// system only through this interface; the Win32 build implements it on the real API, the native unit
// tests with a scripted fake.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_watch.h"
#include "platform/pixels.h"
#include "platform/top_windows.h"

namespace platform {

// YesNoDefaultNo: a question whose answer Yes turns on something the user must agree to; a press of Enter
// answers No.
enum class MsgButtons { Ok, YesNo, YesNoDefaultNo };
inline bool IsQuestion(MsgButtons buttons) { return buttons != MsgButtons::Ok; }
enum class MsgIcon { None, Question, Error, Information };
enum class MsgResult { Ok, Yes, No, Cancel };

// How a close request to another instance ended.
enum class CloseResult { Ended, Refused, StillRunning };

enum class RegType { Dword, String, Binary, Other };

struct RegValue {
  RegType type = RegType::Other;
  std::vector<std::uint8_t> data;  // raw bytes; a String's bytes exclude the terminating NUL
};

// One open key of the current user's registry.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual std::optional<RegValue> Read(const std::string& name) = 0;
  virtual bool WriteDword(const std::string& name, std::int32_t value) = 0;
  virtual bool WriteString(const std::string& name, const std::string& value) = 0;
  virtual bool WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value) = 0;
  virtual bool DeleteValue(const std::string& name) = 0;
  // Text that must keep every letter (a folder's path): UTF-8 here, the system's Unicode text (REG_SZ) in
  // the registry. Read gives nothing when the value is missing or holds no text.
  virtual std::optional<std::string> ReadUnicode(const std::string& name) = 0;
  virtual bool WriteUnicode(const std::string& name, const std::string& value) = 0;
};

// A rectangle of the desktop: the top left corner and the size.
struct DesktopArea {
  int left = 0;
  int top = 0;
  Size size;
};

// The registry roots the program reads other programs' settings from.
enum class RegRoot { CurrentUser, LocalMachine };

// The main window's identifiers for its timers; the host turns them into system timers.
enum class TimerId : int { CondumpCheck = 1, UpdateCheck, Join, Screen, Connect, DumpRetry };

// One item of the main window's menus. Items are listed parents first; parent 0 is the menu bar, and the
// pop-up menu of the notification icon is the item marked popupRoot (never shown in the bar).
struct MenuItemSpec {
  int id = 0;
  int parent = 0;
  std::string caption;  // empty for a separator
  bool isDefault = false;
  bool radio = false;
  bool popupRoot = false;
};

// What the main window reports back to the program. Called on the window thread.
class MainWindowEvents {
 public:
  virtual ~MainWindowEvents() = default;
  virtual void FormCreate() = 0;
  // The window was asked to close (its close box, "Exit", another program). True when the program has run
  // its exit sequence and the window may be destroyed now; false when the close is carried out later (a
  // command is still running; the program closes the window again when it has ended) or has been already.
  virtual bool OnCloseRequest() = 0;
  // The Windows session ends (shut down, restart, log off): the program runs its exit sequence now, in a
  // form that cannot block. No close or destroy follows.
  virtual void OnEndSession() = 0;
  virtual void FormDestroy() = 0;
  virtual void OnTimer(TimerId id) = 0;
  // The folder watch of StartFolderWatch has news to take (its thread has posted this to the window).
  virtual void OnFolderChange() = 0;
  virtual void OnMenuCommand(int id) = 0;
  virtual void OnMenuOpen(int id) = 0;  // a submenu is about to open
  virtual void OnTrayMessage(std::uint32_t mouseMessage) = 0;
  virtual void OnMinimize() = 0;
  virtual void OnHide() = 0;  // the main window has become hidden
  // The notification-area icon could not be added for a while (it is still being tried again): the main
  // window is the only way left to reach the program.
  virtual void OnTrayIconMissing() = 0;
};

// What the manual WONID search dialog returns: the typed text, or nothing when it was cancelled.
using SearchDialogResult = std::optional<std::string>;

// The fields of the IRC settings dialog, as texts and ticks.
struct IrcDialogValues {
  bool ircEnabled = false;
  bool ident = false;
  std::string host, port, channel, nick, altNick, userName, realName;
};

// The fields of the proxy settings dialog; type is the selected entry of "No socks" ... "Socks 5".
struct ProxyDialogValues {
  int type = 0;
  std::string host, port;
  bool auth = false;
  std::string user, pass;
};

// The fields of the online services dialog: the banned list's whole URL and the online search's address,
// as typed (empty: the built-in default), and the player's Steam Web API key (a masked field).
struct OnlineServicesValues {
  std::string bannedListUrl, onlineSearchUrl;
  std::string steamApiKey{};
};

// One game of the "Choose the game" dialog: its title and its mod directory.
struct GameChoice {
  std::string game;
  std::string folder;
};

// What the "Choose the game" dialog returns when closed with OK: the chosen entry and the "Remember" tick.
struct GameChoiceResult {
  std::size_t index = 0;
  bool remember = true;
};

// What the credentials dialog returns: the typed e-mail address and password, or nothing when cancelled.
struct Credentials {
  std::string name;
  std::string pass;
};

class Host : public TopWindows {
 public:
  virtual ~Host() = default;

  // Process. The path and the arguments are UTF-8, so that every letter of a folder's name survives.
  virtual std::string ExePath() = 0;
  virtual std::vector<std::string> Arguments() = 0;  // without the program name, quotes removed
  virtual void SetAppTitle(const std::string& title) = 0;
  // Creates the named mutex owned by this process; false when it existed already.
  virtual bool CreateSingleInstanceMutex(const std::string& name) = 0;
  virtual void RaisePriority() = 0;  // high process class, main thread above normal
  virtual void TrimWorkingSet() = 0;
  // Ends the process at once with the exit code: no window is closed, nothing is saved or restored.
  [[noreturn]] virtual void StopProgram(int exitCode) = 0;

  // The current date and time in the user's short date and long time formats.
  virtual std::string NowText() = 0;
  // The current local date and time as days since 30 December 1899 (the fraction is the time of day).
  virtual double NowSerial() = 0;
  virtual char DecimalSeparator() = 0;

  // Windows of other programs (and of other instances of this one).
  virtual WindowHandle FindTopWindow(const std::string& className) = 0;
  // ListTopWindows and ForegroundWindow come from TopWindows.
  // Asks the window to close and waits until its process has ended (at most about 30 s): Ended when it has,
  // Refused at once when the system refused to deliver the request (the window belongs to a process with
  // higher rights, see RunsWithHigherRights), StillRunning when it runs on after the wait.
  virtual CloseResult SendCloseAndWait(WindowHandle window) = 0;
  // Whether the window's process runs with higher rights than this one (started "as administrator" while
  // this one was not): the system then drops the keys and most messages this process sends it.
  virtual bool RunsWithHigherRights(WindowHandle window) = 0;

  // Keyboard input as the user types it: key down, then key up, with the layout's scan code; false when
  // the system did not take both events.
  virtual bool PressKey(std::uint8_t virtualKey) = 0;
  // Whether the key is held down right now, whichever program has the keyboard.
  virtual bool IsKeyDown(std::uint8_t virtualKey) = 0;

  // Shell execution; an empty verb is the default verb. Nothing when it worked, otherwise the system's
  // description of the failure.
  virtual std::optional<std::string> ShellOpen(const std::string& verb, const std::string& file,
                                               const std::string& params) = 0;

  // A modal message box, owned by the innermost open dialog of the program, otherwise by the main window
  // while it is visible. The text is UTF-8, or single-byte text of the ANSI code page (see files.h).
  virtual MsgResult MessageBox(const std::string& text, const std::string& caption, MsgButtons buttons,
                               MsgIcon icon) = 0;

  // Opens HKEY_CURRENT_USER\{path} with full access, creating it when missing; nullptr when that fails.
  virtual std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) = 0;
  // A text value (REG_SZ, or REG_EXPAND_SZ unexpanded) of an existing key, as UTF-8, read without creating
  // or changing anything; nothing when the key or the value is missing or the value holds no text.
  virtual std::optional<std::string> ReadRegistryText(RegRoot root, const std::string& path,
                                                      const std::string& name) = 0;
  // A DWORD value of an existing key, read the same way; nothing when the key or the value is missing or the
  // value is no DWORD.
  virtual std::optional<std::uint32_t> ReadRegistryDword(RegRoot root, const std::string& path,
                                                         const std::string& name) = 0;

  // The current user's data protection: a secret becomes an opaque blob only this user can open.
  virtual std::optional<std::vector<std::uint8_t>> ProtectSecret(const std::string& secret) = 0;
  virtual std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& blob) = 0;

  // Runs the work on the window thread and returns when it is done; runs it at once when called there.
  // Worker threads (network readers, uploads) hand their results over this way.
  virtual void Synchronize(const std::function<void()>& work) = 0;

  // Clock and message pump.
  virtual std::uint32_t TickCount() = 0;
  virtual void ProcessMessages() = 0;  // handles every pending window message of the calling thread
  // Sleeps until a window message arrives for the calling thread or ms milliseconds have passed.
  virtual void WaitForMessages(std::uint32_t ms) = 0;
  // Handles only the messages other threads and programs send to the calling thread's windows and wait on
  // (a close from another instance, the end of the session, a worker thread's hand-over); input, timers and
  // posted messages stay queued. Network waits of the window thread call it, so that the window takes a
  // close while it waits for a peer and never counts as hung, yet runs no menu or timer in the middle.
  virtual void ProcessSentMessages() = 0;

  // The main window (class TfrmZV), created hidden. Create runs events.FormCreate before it returns.
  virtual bool CreateMainWindow(MainWindowEvents& events) = 0;
  virtual void RunMessageLoop() = 0;
  // Posts a close request to the main window; it is handled by the message loop or the next wait.
  virtual void CloseMainWindow() = 0;
  virtual void SetMainCaption(const std::string& caption) = 0;
  virtual void AppendLogLine(const std::string& text) = 0;
  virtual void ApplyTimer(TimerId id, bool enabled, std::uint32_t interval) = 0;
  // A folder watch whose thread tells the main window of news through a posted message, which becomes
  // events.OnFolderChange on the window thread. Nullptr without a main window or when the system has no
  // notifications to give. It must be ended (destroyed) before the main window is.
  virtual std::unique_ptr<FolderWatch> StartFolderWatch() = 0;

  // Menus, status bar and visibility of the main window.
  virtual void BuildMenus(const std::vector<MenuItemSpec>& items) = 0;
  virtual void SetMenuItemState(int id, bool enabled, bool checked) = 0;
  virtual void SetMenuCaption(int id, const std::string& caption) = 0;
  // Makes the main window the foreground window, pops the icon's menu up at the mouse cursor and, when it
  // has returned, posts WM_NULL to the main window.
  virtual void PopupTrayMenu() = 0;
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  virtual bool IsMainWindowVisible() = 0;
  virtual void ShowMainWindow() = 0;  // restore, bring to the front, show
  virtual void HideMainWindow() = 0;
  virtual void HideTaskbarButton() = 0;
  // Adds the icon, true when it is there. The host keeps the icon: a failed add is tried again on a timer,
  // and the icon is added again whenever the taskbar is created anew (Explorer restarted), until
  // RemoveTrayIcon. When the adds keep failing, events.OnTrayIconMissing is called.
  virtual bool AddTrayIcon() = 0;
  virtual void RemoveTrayIcon() = 0;
  // A notice that pops up from the icon for a few seconds (a balloon or a toast).
  virtual void ShowTrayBalloon(const std::string& text) = 0;

  // Modal dialogs centred on the main window.
  virtual void ShowAboutBox(const std::vector<std::string>& lines) = 0;
  virtual SearchDialogResult ShowSearchDialog() = 0;

  // Other programs' windows: title text and posted messages (media player control).
  virtual std::string WindowTitle(WindowHandle window) = 0;
  virtual bool PostMessageTo(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                             std::intptr_t lParam) = 0;

  // The IRC, proxy and say-command dialogs (modal, centred on the main window). The host shows the
  // controls and their enable rules; what the values mean is decided by the caller.
  // Shows the values; OK hands the controls' values to onOk, and when that returns false the dialog shows
  // the values it got back and stays open. True when closed with OK.
  virtual bool ShowIrcDialog(IrcDialogValues& values, const std::function<bool(IrcDialogValues&)>& onOk) = 0;
  // True with the controls' values when closed with OK; type is the selected entry of a list that takes no
  // typed text.
  virtual bool ShowProxyDialog(ProxyDialogValues& values) = 0;
  // The edited command when closed with OK.
  virtual std::optional<std::string> ShowSayCmdDialog(const std::string& current) = 0;
  // The online services dialog, shown with the values; OK hands the edits' texts to onOk, and when that
  // returns false the dialog stays open. True when closed with OK.
  virtual bool ShowOnlineServicesDialog(OnlineServicesValues& values,
                                        const std::function<bool(OnlineServicesValues&)>& onOk) = 0;
  // "Choose the game": the games listed by title and folder with the entry selected, a "Remember" tick (on
  // at first), OK and Cancel. Shown at start-up, before the main window exists, centred on the screen.
  // Nothing when cancelled.
  virtual std::optional<GameChoiceResult> ShowChooseGameDialog(const std::vector<GameChoice>& games,
                                                               std::size_t selected) = 0;
  // Online services: the credentials dialog TfrmReg, opened with the current values; the password is masked.
  virtual std::optional<Credentials> ShowRegDialog(const std::string& name, const std::string& pass) = 0;
  // The screen, the clipboard's bitmap and text drawn into pictures (AntiCheat capture and upload). The
  // capture and drawing calls may come from the upload thread as well as from the window thread.
  // The size of the whole primary screen, and of a window's rectangle, in pixels.
  virtual Size ScreenSize() = 0;
  virtual std::optional<Size> WindowSize(WindowHandle window) = 0;
  // Takes the device context of the whole screen (releasing one held before); false when that fails.
  virtual bool AcquireScreenDC() = 0;
  virtual void ReleaseScreenDC() = 0;
  // A 1:1 copy of a block of the screen; nullopt when no screen context is held or the copy fails.
  virtual std::optional<Pixels> CaptureScreenBlock(int x, int y, int width, int height) = 0;
  // The whole screen scaled into width x height with lines dropped, not blended (COLORONCOLOR).
  virtual std::optional<Pixels> CaptureScreenScaled(int width, int height) = 0;
  // A key-down and then a key-up event of the key, both with the given scan code; false when the system did
  // not take both.
  virtual bool KeyPress(std::uint8_t virtualKey, std::uint8_t scanCode) = 0;
  // The clipboard's sequence number, which changes whenever its contents change.
  virtual std::uint32_t ClipboardSequence() = 0;
  // The clipboard's bitmap when the clipboard has changed since it had the sequence number since, after
  // which the clipboard is emptied; nullopt, and the clipboard left alone, when it holds no new bitmap.
  virtual std::optional<Pixels> TakeClipboardBitmap(std::uint32_t since) = 0;
  // Whether the desktop is the primary screen alone (one monitor): a Print Screen picture then shows
  // exactly what a copy of the screen shows.
  virtual bool DesktopIsPrimaryScreen() = 0;
  // The whole desktop, every screen together (what a Print Screen picture shows), in the coordinates of
  // CaptureScreenBlock: its top left corner may lie left of or above the primary screen's.
  virtual DesktopArea Desktop() = 0;
  // The device name of the first display mode of the current display device (up to 32 characters).
  virtual std::string DisplayDeviceName() = 0;
  // Draws the text with its top left at (x, y) in white, bold "Arial" 15 pixels high: on the background
  // colour when one is given, otherwise transparently.
  virtual void DrawText(Pixels& picture, int x, int y, const std::string& text, std::optional<Colour> background) = 0;
  virtual void RaiseThreadPriority() = 0;  // the calling thread one step above normal
};

}  // namespace platform
