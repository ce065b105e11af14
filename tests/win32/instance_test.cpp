// In-process tests under Wine of the start-up question with its tick (a task dialog of the common controls)
// and of a second start: the running instance's waiting dialog or its main window comes to the front, and a
// start for a restart waits for the mutex the running instance gives up.
#include "platform/win32/win32_host.h"

#include <commctrl.h>

#include <cstring>
#include <string>
#include <thread>

#include "check.h"
#include "quiet_events.h"

namespace {

constexpr char kMutex[] = "ZandrovelInstanceTest";
constexpr char kQuestion[] = "AntiCheat feature is inactive. Activate ?";
constexpr char kDetails[] = "AntiCheat sends screenshots of the game to the anticheat server that a game server names.";

HWND WaitForDialog(const char* title) {
  for (int i = 0; i < 200; ++i, Sleep(50))
    if (HWND window = FindWindowA("#32770", title); window != nullptr && IsWindowVisible(window)) return window;
  return nullptr;
}

std::string TextOf(HWND window) {
  char text[512] = {};
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 3000, nullptr);
  return text;
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The child button whose caption, without "&", is the text.
HWND ButtonOf(HWND dialog, const char* caption) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    std::string text = TextOf(child);
    std::erase(text, '&');
    if (ClassOf(child) == "Button" && text == caption) return child;
  }
  return nullptr;
}

// Every Static's text, as a reader of the dialog sees it.
std::string StaticTexts(HWND dialog) {
  std::string all;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (ClassOf(child) == "Static") all += TextOf(child) + "|";
  return all;
}

struct Seen {
  bool found = false;
  std::string texts;
  bool hasTick = false;
  bool defaultIsNo = false;
  bool inFront = false;
};

// Plays the player on another thread: reads the question, ticks or not, and presses the button.
void Answer(const char* title, bool tick, const char* button, Seen& seen) {
  HWND dialog = WaitForDialog(title);
  if (dialog == nullptr) return;
  seen.found = true;
  Sleep(200);  // the dialog lays itself out as it opens
  seen.texts = StaticTexts(dialog);
  seen.inFront = GetForegroundWindow() == dialog;
  HWND box = ButtonOf(dialog, "Do not ask again");
  seen.hasTick = box != nullptr;
  // Enter presses the button that has the focus as the dialog opens: its default.
  HWND focus = nullptr;
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info)) focus = info.hwndFocus;
  seen.defaultIsNo = focus != nullptr && focus == ButtonOf(dialog, "No");
  // A click as the mouse makes it: the dialog learns of it from the box itself.
  if (tick && box != nullptr) SendMessageA(box, BM_CLICK, 0, 0);
  if (HWND pressed = ButtonOf(dialog, button)) PostMessageA(pressed, BM_CLICK, 0, 0);
}

void CheckTaskDialogTick(platform::win32::Win32Host& host) {
  struct Case {
    const char* title;
    bool tick;
    const char* button;
    platform::MsgResult answer;
  };
  const Case cases[] = {{"Tick test 1", true, "No", platform::MsgResult::No},
                        {"Tick test 2", false, "Yes", platform::MsgResult::Yes},
                        {"Tick test 3", true, "Yes", platform::MsgResult::Yes}};
  for (const Case& c : cases) {
    Seen seen;
    std::thread player(Answer, c.title, c.tick, c.button, std::ref(seen));
    const platform::TickedAnswer answer = host.AskWithTick(kQuestion, kDetails, c.title, "Do not ask again");
    player.join();
    CHECK(seen.found);
    CHECK(seen.hasTick);
    CHECK(seen.defaultIsNo);
    CHECK(seen.texts.find(kQuestion) != std::string::npos);
    CHECK(seen.texts.find(kDetails) != std::string::npos);
    CHECK(seen.inFront);
    CHECK(answer.answer == c.answer);
    CHECK_EQ(answer.ticked, c.tick);
  }
}

// The running instance's main window closes while the question is open: the question is answered No.
void CheckCloseEndsTheQuestion(platform::win32::Win32Host& host, HWND main) {
  std::thread closer([main] {
    HWND dialog = WaitForDialog("Close test");
    if (dialog == nullptr) return;
    if (HWND box = ButtonOf(dialog, "Do not ask again")) SendMessageA(box, BM_CLICK, 0, 0);
    PostMessageA(main, WM_CLOSE, 0, 0);
  });
  const DWORD start = GetTickCount();
  const platform::TickedAnswer answer = host.AskWithTick(kQuestion, kDetails, "Close test", "Do not ask again");
  closer.join();
  CHECK(answer.answer == platform::MsgResult::No);
  CHECK(GetTickCount() - start < 10000);
  CHECK(!IsWindow(main));
}

// Starts this program again in the given role; nullptr when it could not be started.
HANDLE StartChild(const char* role) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string command = std::string("\"") + path + "\" " + role;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
    return nullptr;
  CloseHandle(child.hThread);
  return child.hProcess;
}

// Waits for the child's end while this thread handles its messages (the child shows this process's
// windows); returns its exit code.
int WaitChild(HANDLE child) {
  if (child == nullptr) return -1;
  while (MsgWaitForMultipleObjects(1, &child, FALSE, 30000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  DWORD code = 1;
  GetExitCodeProcess(child, &code);
  CloseHandle(child);
  return static_cast<int>(code);
}

int RunChild(const char* role) { return WaitChild(StartChild(role)); }

// Another program's window in front, so that "brought forward" means something.
HWND OtherWindowInFront() {
  WNDCLASSA kind{};
  kind.lpfnWndProc = DefWindowProcA;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "ZvOtherWindow";
  RegisterClassA(&kind);
  HWND other = CreateWindowA("ZvOtherWindow", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(other);
  return other;
}

void CheckSecondStart(platform::win32::Win32Host& host, HWND main) {
  CHECK(host.CreateSingleInstanceMutex(kMutex, 0));
  HWND other = OtherWindowInFront();
  CHECK(GetForegroundWindow() == other);

  // The main window hidden in the notification area, nothing else open: it is shown, in front.
  CHECK(!IsWindowVisible(main));
  CHECK_EQ(RunChild("--second"), 0);
  CHECK(IsWindowVisible(main));
  CHECK(GetForegroundWindow() == main);
  host.HideMainWindow();

  // No main window to show yet (the question open, the main window hidden): the question comes forward,
  // from behind the window of another program.
  DestroyWindow(other);
  bool otherInFront = false;
  bool questionInFront = false;
  int childCode = -1;
  std::thread player([&] {
    HWND dialog = WaitForDialog("Second start test");
    if (dialog == nullptr) return;
    HANDLE otherProgram = StartChild("--other-window");
    HWND otherWindow = nullptr;
    for (int i = 0; i < 200 && !otherInFront; ++i, Sleep(50)) {
      otherWindow = FindWindowA("ZvOtherWindow", "Other program");
      otherInFront = otherWindow != nullptr && GetForegroundWindow() == otherWindow;
    }
    HANDLE child = StartChild("--second");
    if (child != nullptr) {
      WaitForSingleObject(child, 30000);
      DWORD code = 1;
      GetExitCodeProcess(child, &code);
      childCode = static_cast<int>(code);
      CloseHandle(child);
    }
    questionInFront = GetForegroundWindow() == dialog;
    if (otherWindow != nullptr) PostMessageA(otherWindow, WM_CLOSE, 0, 0);
    if (otherProgram != nullptr) {
      WaitForSingleObject(otherProgram, 10000);
      CloseHandle(otherProgram);
    }
    if (HWND no = ButtonOf(dialog, "No")) PostMessageA(no, BM_CLICK, 0, 0);
  });
  host.AskWithTick(kQuestion, kDetails, "Second start test", "Do not ask again");
  player.join();
  CHECK(otherInFront);
  CHECK_EQ(childCode, 0);
  CHECK(questionInFront);
  CHECK(!IsWindowVisible(main));

  // A start for a restart waits for the mutex that this instance gives up a moment later (on the thread
  // that took it, as the program does).
  HANDLE restarted = StartChild("--restart-wait");
  Sleep(3000);
  host.ReleaseSingleInstanceMutex();
  CHECK_EQ(WaitChild(restarted), 0);
  // That one has ended; a start that does not wait finds the mutex of a running instance taken.
  CHECK(host.CreateSingleInstanceMutex(kMutex, 0));
  CHECK_EQ(RunChild("--no-wait"), 0);
  host.ReleaseSingleInstanceMutex();
}

LRESULT CALLBACK OtherProgramProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Another program whose window takes the front, run as a child process until its window is closed.
int OtherProgram() {
  WNDCLASSA kind{};
  kind.lpfnWndProc = OtherProgramProc;
  kind.hInstance = GetModuleHandleA(nullptr);
  kind.lpszClassName = "ZvOtherWindow";
  RegisterClassA(&kind);
  HWND window = CreateWindowA("ZvOtherWindow", "Other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                              nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  SetForegroundWindow(window);
  SetTimer(nullptr, 0, 30000, nullptr);  // never longer than this
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageA(&msg);
  }
  return 0;
}

// The second start's part, run as a child process.
int SecondStart() {
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  CHECK(!host.CreateSingleInstanceMutex(kMutex, 0));
  CHECK(host.BringInstanceForward(kMutex));
  return win32_tests::Summary();
}

int RestartStart(bool wait) {
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  const DWORD start = GetTickCount();
  const bool taken = host.CreateSingleInstanceMutex(kMutex, wait ? 10000 : 0);
  CHECK_EQ(taken, wait);
  if (wait) CHECK(GetTickCount() - start >= 500);  // it had to wait for the release
  if (taken) host.ReleaseSingleInstanceMutex();
  return win32_tests::Summary();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--second") == 0) return SecondStart();
  if (argc == 2 && std::strcmp(argv[1], "--restart-wait") == 0) return RestartStart(true);
  if (argc == 2 && std::strcmp(argv[1], "--no-wait") == 0) return RestartStart(false);
  if (argc == 2 && std::strcmp(argv[1], "--other-window") == 0) return OtherProgram();

  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  host.SetAppTitle("Zandrovel");
  win32_tests::QuietEvents events;
  CHECK(host.CreateMainWindow(events));
  HWND main = FindWindowA("TfrmZV", nullptr);
  CHECK(main != nullptr);
  if (main != nullptr) {
    CheckTaskDialogTick(host);
    CheckSecondStart(host, main);
    CheckCloseEndsTheQuestion(host, main);
  }
  return win32_tests::Summary();
}
