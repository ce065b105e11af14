// Entry point of Zandrovel.exe: the whole program runs on the Win32 host.
#include <windows.h>

#include "platform/win32/win32_host.h"
#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  platform::win32::Win32Host host(instance);
  return shell::RunProgram(host);
}
