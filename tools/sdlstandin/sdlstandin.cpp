// sdlstandin: a window of class "SDL_app" in a process that is not the game, as Steam's own window and any
// other SDL program make one. It takes the whole screen and the front, and writes an event log a test reads:
// "ready" once the window is in front, "key F1".."key F12" for every function key that reaches it.
//
//   sdlstandin.exe [--events FILE] [--title TEXT]
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string eventsName = "sdlstandin.events.txt";

void Record(const std::string& event) {
  HANDLE file = CreateFileA(eventsName.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  const std::string line = event + "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (wParam >= VK_F1 && wParam <= VK_F12) {
        Record("key F" + std::to_string(wParam - VK_F1 + 1));
        return 0;
      }
      break;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  std::string title = "Steam";
  for (int i = 1; i + 1 < __argc; i += 2) {
    const std::string name = __argv[i];
    if (name == "--events") {
      eventsName = __argv[i + 1];
    } else if (name == "--title") {
      title = __argv[i + 1];
    } else {
      std::fprintf(stderr, "sdlstandin: unknown option '%s'\n", name.c_str());
      return 2;
    }
  }
  if (__argc % 2 == 0) {
    std::fprintf(stderr, "sdlstandin: %s needs a value\n", __argv[__argc - 1]);
    return 2;
  }
  DeleteFileA(eventsName.c_str());

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &Procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
  windowClass.lpszClassName = "SDL_app";
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(0, "SDL_app", title.c_str(), WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                                GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, instance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetForegroundWindow(window);
  SetFocus(window);
  UpdateWindow(window);
  Record("ready");

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
