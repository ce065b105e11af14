// The window thread's message pump, its waits and the hand-over from worker threads.

#include "platform/win32/win32_host.h"

namespace platform::win32 {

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

void Win32Host::ProcessSentMessages() {
  // PeekMessage delivers every pending sent message before it looks at the queue; the filter then finds
  // no queued message to take, and PM_NOREMOVE would leave one there anyway. The call also tells the system
  // that the thread still handles its messages.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
}

}  // namespace platform::win32
