// The folder watch on the real Win32 API, in-process under Wine: a file written in a watched folder wakes
// the watch, whose news reaches the main window as a posted message on the window thread; the dump
// poller's watch takes up a sibling folder made later and hears of dumps written there; the exit ends it.
// The Win32 host comes first: it includes <windows.h> and keeps its macros from renaming the host's members.
#include "platform/win32/win32_host.h"

#include <set>
#include <string>

#include "check.h"
#include "console/dump_watch.h"
#include "core/options.h"
#include "core/runtime.h"
#include "platform/files.h"
#include "platform/win32/wide_text.h"
#include "quiet_events.h"

namespace files = platform::files;
using platform::win32::Wide;

namespace {

// Counts the news the window gets and hands it to the dump poller's watch, as the program's window does.
class WatchEvents : public win32_tests::QuietEvents {
 public:
  int changes = 0;
  bool offThread = false;  // news handled on another thread than the window's

  void OnFolderChange() override {
    ++changes;
    offThread = offThread || GetCurrentThreadId() != windowThread;
    console::OnDumpFolderChange();
  }

  DWORD windowThread = GetCurrentThreadId();
};

// Handles window messages until the window has had news beyond `seen`, for at most ten seconds: a bound
// that only a missing notification reaches.
bool NewsArrives(platform::MessagePump& host, WatchEvents& events, int seen) {
  const DWORD start = GetTickCount();
  while (events.changes <= seen && GetTickCount() - start < 10000) {
    host.WaitForMessages(50);
    host.ProcessMessages();
  }
  return events.changes > seen;
}

std::string MakeTempDir() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  std::wstring dir = std::wstring(base) + L"zv-watch-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(dir.c_str(), nullptr);
  return platform::win32::Utf8(dir);
}

void CheckPlatformWatch(const std::string& root) {
  // The watch alone, without a window: its wake comes on its own thread, once per batch of news.
  CHECK(CreateDirectoryW(Wide(root + "\\plain").c_str(), nullptr));
  HANDLE woken = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD wakeThread = 0;
  auto watch = platform::StartFolderWatch([&] {
    wakeThread = GetCurrentThreadId();
    SetEvent(woken);
    return true;
  });
  CHECK(watch != nullptr);
  CHECK(watch->WatchFile(root + "\\plain", "condump000.txt"));
  CHECK(!watch->WatchFile(root + "\\missing", "condump000.txt"));
  CHECK(files::WriteAll(root + "\\plain\\other.txt", "not watched"));
  CHECK(files::WriteAll(root + "\\plain\\condump000.txt", "zvtime\r\n"));
  CHECK_EQ(WaitForSingleObject(woken, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CHECK(wakeThread != GetCurrentThreadId());
  const platform::FolderNews news = watch->Take();
  CHECK(news.files);
  CHECK(!news.folders);
  watch.reset();  // joins its thread
  CloseHandle(woken);
}

}  // namespace

int main() {
  const std::string root = MakeTempDir();
  CheckPlatformWatch(root);

  const std::string mod = root + "\\Half-Life\\cstrike";
  CHECK(CreateDirectoryW(Wide(root + "\\Half-Life").c_str(), nullptr));
  CHECK(CreateDirectoryW(Wide(mod).c_str(), nullptr));
  CHECK(files::SetCurrentDir(mod));
  core::G().ModDir = mod + "\\";

  platform::win32::Win32Host host(GetModuleHandleA(nullptr));
  host.SetAppTitle("Zandrovel");
  core::InstallAll(host);
  WatchEvents events;
  CHECK(host.CreateMainWindow(events));

  console::StartDumpWatch();
  CHECK(console::DW().watch != nullptr);
  CHECK(console::DW().watched == std::set<std::string>{""});

  // A dump written in the mod directory wakes the watch; the news comes to the window thread.
  CHECK(files::WriteAll("condump000.txt", "zvtime\r\n"));
  CHECK(NewsArrives(host, events, 0));
  CHECK(!events.offThread);

  // A sibling made later is watched from then on, and a dump written there is heard of.
  CHECK(CreateDirectoryW(Wide(root + "\\Half-Life\\cstrike_hd").c_str(), nullptr));
  int seen = events.changes;
  CHECK(NewsArrives(host, events, seen));
  CHECK(console::DW().watched == (std::set<std::string>{"", "..\\cstrike_hd"}));
  seen = events.changes;
  CHECK(files::WriteAll("..\\cstrike_hd\\condump000.txt", "zvtime\r\n"));
  CHECK(NewsArrives(host, events, seen));

  // (A watched folder that is removed: Windows completes its read with an error, which ends its watch;
  // Wine keeps such a folder until the watch lets go of it, so that is proven natively only.)
  CHECK(files::Delete("..\\cstrike_hd\\condump000.txt"));
  CHECK(!events.offThread);

  // The exit ends the watch (its thread joined) while the window still exists.
  console::StopDumpWatch();
  CHECK(console::DW().watch == nullptr);
  host.CloseMainWindow();
  host.RunMessageLoop();

  files::Delete("condump000.txt");
  files::SetCurrentDir(root);
  RemoveDirectoryW(Wide(root + "\\Half-Life\\cstrike_hd").c_str());
  RemoveDirectoryW(Wide(mod).c_str());
  RemoveDirectoryW(Wide(root + "\\Half-Life").c_str());
  files::Delete(root + "\\plain\\other.txt");
  files::Delete(root + "\\plain\\condump000.txt");
  RemoveDirectoryW(Wide(root + "\\plain").c_str());
  files::SetCurrentDir("..");
  RemoveDirectoryW(Wide(root).c_str());
  return win32_tests::Summary();
}
