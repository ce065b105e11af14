// Entry point of Zandrovel.exe: the whole program runs on the Win32 implementation of the platform.
// The Win32 host comes first: it includes <windows.h> and keeps its macros from renaming the interfaces' members.
#include "platform/win32/win32_host.h"

#include "app/startup.h"
#include "core/system.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  platform::win32::Win32Host host(instance);
  core::InstallAll(host);
  return app::RunProgram();
}
