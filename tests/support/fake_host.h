// A scripted stand-in for the operating system in native tests: it records what the program asked for
// (message boxes, shell calls, timers, log lines) and answers from what the test set up (windows of other
// programs, registry contents, message-box answers). Files stay real: tests use a temporary directory.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "platform/host.h"

namespace testing_support {

// Thrown where the real program would end the process at once.
struct ProgramStopped {
  int exitCode;
};

struct ShownMessage {
  std::string text;
  std::string caption;
  platform::MsgButtons buttons;
  platform::MsgIcon icon;
};

struct ShellCall {
  std::string verb;
  std::string file;
  std::string params;
};

struct TimerState {
  bool enabled = false;
  std::uint32_t interval = 0;
};

class FakeHost : public platform::Host {
 public:
  using Values = std::map<std::string, platform::RegValue>;

  // What the test sets up.
  std::string exePath = "C:\\Games\\HL\\cstrike\\Zandrovel.exe";
  std::vector<std::string> args;
  std::set<std::string> existingMutexes;
  std::map<std::string, platform::WindowHandle> topWindows;  // class name -> window
  // More windows, front to back, listed before those of topWindows (which have no executable name).
  std::vector<platform::TopWindow> windowList;
  std::deque<platform::MsgResult> answers;                   // next message-box answers; default Ok or No
  std::map<std::string, Values> registry;                    // key path -> values
  std::map<std::string, Values> machineRegistry;             // HKEY_LOCAL_MACHINE: key path -> values
  bool registryBroken = false;
  bool protectionBroken = false;
  std::uint32_t tick = 1000;
  std::function<void()> onMessageLoop;          // runs while the "message loop" runs, before the window closes
  std::function<void()> onProcessMessages;      // runs inside every message pump (a Delay, say)
  std::function<void()> onProcessSentMessages;  // runs where a network wait takes sent messages (a close)
  std::function<void()> onMessageBox;           // runs while a message box is open
  std::uint32_t tickPerRead = 0;                // the clock moves on by this much at every reading
  platform::WindowHandle foreground = 0;
  std::set<platform::WindowHandle> higherRights;  // windows of processes started "as administrator"
  bool inputWorks = true;                         // SendInput takes the keys
  std::optional<std::string> shellFailure;        // the system's text of a failed shell call
  std::string nowText = "13.12.2026 20:15:00";
  double nowSerial = 46369.84375;
  char decimalSeparator = ',';

  // What the program did.
  std::string appTitle;
  std::vector<ShownMessage> messages;
  std::vector<ShellCall> shellCalls;
  std::vector<platform::WindowHandle> closedWindows;
  std::vector<std::string> log;
  std::vector<std::uint8_t> keys;  // pressed keys in order
  std::vector<platform::WindowHandle> rightsQueries;
  std::string caption;
  std::map<platform::TimerId, TimerState> timers;
  bool priorityRaised = false;
  int trimCount = 0;
  int processMessagesCount = 0;
  int processSentMessagesCount = 0;
  std::vector<platform::MenuItemSpec> menus;
  struct MenuState {
    bool enabled, checked;
  };
  std::map<int, MenuState> menuStates;
  std::map<int, std::string> menuCaptions;
  std::map<int, std::string> statusTexts;
  int trayMenuPopups = 0;
  std::function<void()> onTrayMenu;
  bool mainVisible = false;
  bool taskbarButtonHidden = false;
  bool trayIconWorks = true;
  bool trayIcon = false;
  std::vector<std::string> calls;  // notable calls in order
  std::vector<std::string> aboutLines;
  int searchDialogs = 0;
  platform::SearchDialogResult searchAnswer;
  std::map<platform::WindowHandle, std::string> windowTitles;
  struct Posted {
    platform::WindowHandle window;
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    bool operator==(const Posted&) const = default;
  };
  std::vector<Posted> posted;
  bool mainWindowCreated = false;
  bool mainWindowDestroyed = false;

  // Helpers for registry fixtures.
  static platform::RegValue Dword(std::int32_t value);
  static platform::RegValue Text(const std::string& value);
  Values& Key(const std::string& path) { return registry[path]; }
  // The window's timer fires, as the message loop or a wait would deliver it: only while it is switched on.
  void FireTimer(platform::TimerId id) {
    if (events_ != nullptr && timers[id].enabled) events_->OnTimer(id);
  }

  std::string ExePath() override { return exePath; }
  std::vector<std::string> Arguments() override { return args; }
  void SetAppTitle(const std::string& title) override { appTitle = title; }
  bool CreateSingleInstanceMutex(const std::string& name) override { return existingMutexes.insert(name).second; }
  void RaisePriority() override { priorityRaised = true; }
  void TrimWorkingSet() override { ++trimCount; }
  [[noreturn]] void StopProgram(int exitCode) override { throw ProgramStopped{exitCode}; }
  std::string NowText() override { return nowText; }
  double NowSerial() override { return nowSerial; }
  char DecimalSeparator() override { return decimalSeparator; }

  platform::WindowHandle FindTopWindow(const std::string& className) override;
  std::vector<platform::TopWindow> ListTopWindows(const std::vector<std::string>& classNames) override;
  platform::WindowHandle ForegroundWindow() override { return foreground; }
  bool PressKey(std::uint8_t virtualKey) override {
    keys.push_back(virtualKey);
    return inputWorks;
  }
  std::set<std::uint8_t> keysDown;  // the keys the player holds
  bool IsKeyDown(std::uint8_t virtualKey) override {
    keyQueries.push_back(virtualKey);
    return keysDown.count(virtualKey) > 0;
  }
  std::vector<std::uint8_t> keyQueries;
  bool closeIgnored = false;  // the other instance runs on after a close request
  platform::CloseResult SendCloseAndWait(platform::WindowHandle window) override {
    closedWindows.push_back(window);
    if (higherRights.count(window)) return platform::CloseResult::Refused;
    return closeIgnored ? platform::CloseResult::StillRunning : platform::CloseResult::Ended;
  }
  bool RunsWithHigherRights(platform::WindowHandle window) override {
    rightsQueries.push_back(window);
    return higherRights.count(window) > 0;
  }
  std::optional<std::string> ShellOpen(const std::string& verb, const std::string& file,
                                       const std::string& params) override {
    shellCalls.push_back({verb, file, params});
    return shellFailure;
  }
  platform::MsgResult MessageBox(const std::string& text, const std::string& caption, platform::MsgButtons buttons,
                                 platform::MsgIcon icon) override;

  std::unique_ptr<platform::RegistryKey> OpenUserKey(const std::string& path) override;
  std::optional<std::string> ReadRegistryText(platform::RegRoot root, const std::string& path,
                                              const std::string& name) override;
  std::optional<std::uint32_t> ReadRegistryDword(platform::RegRoot root, const std::string& path,
                                                 const std::string& name) override;
  std::optional<std::vector<std::uint8_t>> ProtectSecret(const std::string& secret) override;
  std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& blob) override;

  void Synchronize(const std::function<void()>& work) override {
    std::lock_guard<std::mutex> lock(synchronizeMutex);  // one hand-over at a time, as on a window thread
    work();
  }
  std::mutex synchronizeMutex;
  std::uint32_t TickCount() override { return tick += tickPerRead; }
  void ProcessMessages() override {
    ++processMessagesCount;
    if (onProcessMessages) onProcessMessages();
  }
  void WaitForMessages(std::uint32_t ms) override { tick += ms; }
  void ProcessSentMessages() override {
    ++processSentMessagesCount;
    if (onProcessSentMessages) onProcessSentMessages();
  }

  bool CreateMainWindow(platform::MainWindowEvents& events) override;
  void RunMessageLoop() override;
  void CloseMainWindow() override;
  int closeRequests = 0;
  void SetMainCaption(const std::string& text) override { caption = text; }
  void AppendLogLine(const std::string& text) override { log.push_back(text); }
  void ApplyTimer(platform::TimerId id, bool enabled, std::uint32_t interval) override {
    timers[id] = {enabled, interval};
    if (!enabled) calls.push_back("TimerOff");
  }
  // The folder watch the program gets; none unless the test makes one.
  std::function<std::unique_ptr<platform::FolderWatch>()> makeFolderWatch;
  std::unique_ptr<platform::FolderWatch> StartFolderWatch() override {
    return makeFolderWatch ? makeFolderWatch() : nullptr;
  }

  void BuildMenus(const std::vector<platform::MenuItemSpec>& items) override { menus = items; }
  void SetMenuItemState(int id, bool enabled, bool checked) override { menuStates[id] = {enabled, checked}; }
  void SetMenuCaption(int id, const std::string& text) override { menuCaptions[id] = text; }
  void PopupTrayMenu() override {
    ++trayMenuPopups;
    if (onTrayMenu) onTrayMenu();
  }
  void SetStatusText(int panel, const std::string& text) override { statusTexts[panel] = text; }
  bool IsMainWindowVisible() override { return mainVisible; }
  void ShowMainWindow() override { mainVisible = true; }
  void HideMainWindow() override {
    mainVisible = false;
    if (events_) events_->OnHide();
  }
  void HideTaskbarButton() override { taskbarButtonHidden = true; }
  bool AddTrayIcon() override {
    trayIcon = trayIconWorks;
    calls.push_back("AddTrayIcon");
    return trayIconWorks;
  }
  std::vector<std::string> balloons;
  void ShowTrayBalloon(const std::string& text) override {
    if (trayIcon) balloons.push_back(text);
  }
  void RemoveTrayIcon() override {
    trayIcon = false;
    calls.push_back("RemoveTrayIcon");
  }
  void ShowAboutBox(const std::vector<std::string>& lines) override { aboutLines = lines; }
  platform::SearchDialogResult ShowSearchDialog() override {
    ++searchDialogs;
    return searchAnswer;
  }
  std::string WindowTitle(platform::WindowHandle window) override { return windowTitles[window]; }
  bool PostMessageTo(platform::WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                     std::intptr_t lParam) override {
    posted.push_back({window, message, wParam, lParam});
    return true;
  }

  // The IRC, proxy and say-command dialogs: each shown dialog records the values it opened with; the
  // test's edit (when set) plays the user, and the dialog then closes with OK unless it says cancel.
  std::vector<platform::IrcDialogValues> ircDialogs;
  std::function<bool(platform::IrcDialogValues&)> ircDialogUser;  // false: Cancel
  std::vector<platform::IrcDialogValues> ircDialogRefusals;       // values shown back after a refused OK
  std::vector<platform::ProxyDialogValues> proxyDialogs;
  std::function<bool(platform::ProxyDialogValues&)> proxyDialogUser;
  std::vector<std::string> sayCmdDialogs;
  std::optional<std::string> sayCmdAnswer;
  bool ShowIrcDialog(platform::IrcDialogValues& values,
                     const std::function<bool(platform::IrcDialogValues&)>& onOk) override {
    ircDialogs.push_back(values);
    // The user edits and presses OK until the dialog closes or the user cancels.
    for (int round = 0; round < 5; ++round) {
      if (!ircDialogUser || !ircDialogUser(values)) return false;
      if (onOk(values)) return true;
      ircDialogRefusals.push_back(values);
    }
    return false;
  }
  bool ShowProxyDialog(platform::ProxyDialogValues& values) override {
    proxyDialogs.push_back(values);
    return proxyDialogUser && proxyDialogUser(values);
  }
  std::optional<std::string> ShowSayCmdDialog(const std::string& current) override {
    sayCmdDialogs.push_back(current);
    return sayCmdAnswer;
  }

  // The online services dialog: the values it was opened with, and what the user types for each OK until
  // the dialog closes (an empty function: Cancel).
  std::vector<platform::OnlineServicesValues> onlineDialogs;
  std::function<bool(platform::OnlineServicesValues&)> onlineDialogUser;
  std::vector<platform::OnlineServicesValues> onlineDialogRefusals;
  bool ShowOnlineServicesDialog(platform::OnlineServicesValues& values,
                                const std::function<bool(platform::OnlineServicesValues&)>& onOk) override {
    onlineDialogs.push_back(values);
    for (int round = 0; round < 5; ++round) {
      if (!onlineDialogUser || !onlineDialogUser(values)) return false;
      if (onOk(values)) return true;
      onlineDialogRefusals.push_back(values);
    }
    return false;
  }

  // "Choose the game": the games and the selected entry of each showing, and the answer the test chose
  // (nothing: Cancel).
  struct GameDialog {
    std::vector<platform::GameChoice> games;
    std::size_t selected;
  };
  std::vector<GameDialog> gameDialogs;
  std::optional<platform::GameChoiceResult> gameAnswer;
  std::optional<platform::GameChoiceResult> ShowChooseGameDialog(const std::vector<platform::GameChoice>& games,
                                                                 std::size_t selected) override;

  // The credentials dialog: the values it was opened with, and the answer the test chose.
  std::vector<platform::Credentials> regDialogs;
  std::optional<platform::Credentials> regAnswer;
  std::optional<platform::Credentials> ShowRegDialog(const std::string& name, const std::string& pass) override {
    regDialogs.push_back({name, pass});
    return regAnswer;
  }

  // The screen and the clipboard. The capture and drawing calls may come from an upload thread.
  platform::Size screenSize{1024, 768};
  std::map<platform::WindowHandle, platform::Size> windowSizes;
  platform::Pixels screen;  // what the screen shows; a picture of screenSize when empty
  bool screenDCWorks = true;
  bool screenDC = false;
  // The clipboard's bitmap and sequence number; onKeyPress plays the system's answer to a key (a Print
  // Screen that puts a new picture on the clipboard, say).
  std::optional<platform::Pixels> clipboard;
  std::uint32_t clipboardSequence = 7;
  std::function<void(std::uint8_t)> onKeyPress;
  std::vector<std::pair<std::uint8_t, std::uint8_t>> keyPresses;  // virtual key, scan code: down and up
  bool desktopIsPrimaryScreen = true;
  std::string displayDeviceName = "\\\\.\\DISPLAY1";
  struct DrawnText {
    int x, y;
    std::string text;
    std::optional<platform::Colour> background;
  };
  std::vector<DrawnText> drawnTexts;
  std::vector<std::string> blocks;  // the capture calls: "block x,y wxh" or "scaled wxh"
  int threadPriorityRaised = 0;
  std::mutex pictureMutex;

  platform::Size ScreenSize() override { return screenSize; }
  std::optional<platform::Size> WindowSize(platform::WindowHandle window) override;
  bool AcquireScreenDC() override { return screenDC = screenDCWorks; }
  void ReleaseScreenDC() override { screenDC = false; }
  std::optional<platform::Pixels> CaptureScreenBlock(int x, int y, int width, int height) override;
  std::optional<platform::Pixels> CaptureScreenScaled(int width, int height) override;
  bool KeyPress(std::uint8_t virtualKey, std::uint8_t scanCode) override {
    keyPresses.push_back({virtualKey, scanCode});
    if (onKeyPress) onKeyPress(virtualKey);
    return inputWorks;
  }
  std::uint32_t ClipboardSequence() override { return clipboardSequence; }
  // A test that puts a new picture on the clipboard, as the system does, counts the sequence on.
  void PutOnClipboard(platform::Pixels picture) {
    clipboard = std::move(picture);
    ++clipboardSequence;
  }
  std::optional<platform::Pixels> TakeClipboardBitmap(std::uint32_t since) override {
    if (clipboardSequence == since || !clipboard) return std::nullopt;
    auto taken = clipboard;
    clipboard.reset();
    ++clipboardSequence;
    return taken;
  }
  bool DesktopIsPrimaryScreen() override { return desktopIsPrimaryScreen; }
  std::optional<platform::DesktopArea> desktopArea;  // the primary screen alone when not set
  platform::DesktopArea Desktop() override {
    return desktopArea ? *desktopArea : platform::DesktopArea{0, 0, screenSize};
  }
  std::string DisplayDeviceName() override { return displayDeviceName; }
  // Paints the text's box (7 pixels per character, 15 rows) white, so tests can find where it went.
  void DrawText(platform::Pixels& picture, int x, int y, const std::string& text,
                std::optional<platform::Colour> background) override;
  void RaiseThreadPriority() override { ++threadPriorityRaised; }
  // A screen picture whose pixel (x, y) tells its own position: R = x % 256, G = y % 256, B = x / 256 + 16 y / 256.
  static platform::Pixels PositionPicture(platform::Size size);

  // The window's event handlers: set by CreateMainWindow, or by a test that drives a form directly.
  platform::MainWindowEvents* events_ = nullptr;
};

}  // namespace testing_support
