// A close request sent by another thread while the main window is still being set up is carried out after
// the set-up, not in the middle of it. Runs in-process under Wine.
#include <windows.h>

#include <string>
#include <atomic>
#include <thread>

#include "check.h"
#include "platform/win32/win32_host.h"
#include "quiet_events.h"

namespace {

// Records the order of the window's events; the set-up lets a sender in, as a set-up that waits for
// another program (the notification area, say) does.
class RecordingEvents : public win32_tests::QuietEvents {
 public:
  std::string order;

  void FormCreate() override {
    order += "create ";
    HWND window = FindWindowA("TfrmZV", nullptr);
    CHECK(window != nullptr);
    std::atomic<bool> handled = false;
    std::thread closer([&] {
      SendMessageA(window, WM_CLOSE, 0, 0);
      handled = true;
    });
    MSG msg;
    const DWORD start = GetTickCount();
    while (!handled && GetTickCount() - start < 5000) {
      PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      Sleep(10);
    }
    closer.join();
    order += "created ";
  }
  bool OnCloseRequest() override {
    order += "close ";
    return true;
  }
  void OnEndSession() override { order += "end-session "; }
  void FormDestroy() override { order += "destroy "; }
};

}  // namespace

int main() {
  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  host.SetAppTitle("Zandrovel");
  RecordingEvents events;
  CHECK(host.CreateMainWindow(events));
  CHECK_EQ(events.order, std::string("create created "));
  host.RunMessageLoop();  // the deferred close ends the loop
  CHECK_EQ(events.order, std::string("create created close destroy "));
  CHECK(FindWindowA("TfrmZV", nullptr) == nullptr);

  return win32_tests::Summary();
}
