// Entry point of Zandrovel.exe: the whole program runs on the Win32 host.
// The Win32 host comes first: it includes <windows.h> and keeps its macros from renaming the host's members.
#include "platform/win32/win32_host.h"

#include "app/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  platform::win32::Win32Host host(instance);
  return app::RunProgram(host);
}
