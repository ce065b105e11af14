// The file calls on the real Win32 API: a create or replace that meets a file held open by another handle
// (the game, a virus scanner) is tried again and succeeds once that handle is closed; paths whose folders
// are named in letters outside the ANSI code page work like any other.
#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "check.h"
#include "platform/files.h"
#include "platform/win32/wide_text.h"

namespace files = platform::files;
using platform::win32::Wide;

namespace {

// Holds the file open on another thread with the given sharing, as another process would, and closes it
// after ms milliseconds.
class Holder {
 public:
  Holder(const std::string& path, DWORD share, DWORD ms)
      : handle_(CreateFileW(Wide(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
    thread_ = std::thread([this, ms] {
      Sleep(ms);
      if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    });
  }
  ~Holder() { thread_.join(); }
  bool Holding() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
  std::thread thread_;
};

// What the system answers to one plain attempt while the file is held: the contention the retry is for.
bool CreateRefused(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool ReplaceRefused(const std::string& path) {
  files::WriteAll("probe.tmp", "probe");
  const bool refused = !MoveFileExW(L"probe.tmp", Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING);
  const DWORD error = GetLastError();
  DeleteFileW(L"probe.tmp");
  return refused && (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION);
}

std::string Content(const std::string& path) { return files::ReadAll(path).value_or("<missing>"); }

void CheckHeldFiles() {
  struct Case {
    const char* name;
    DWORD share;  // the other handle's sharing
    bool (*refused)(const std::string&);
    bool (*write)(const std::string&, const std::string&);
  } cases[] = {
      // The game reading its script: neither writing nor deleting is shared.
      {"create", 0, CreateRefused, files::WriteAll},
      {"append", 0, CreateRefused, files::AppendAll},
      // A scanner that shares reading and writing but not deleting blocks only the replace.
      {"replace", FILE_SHARE_READ | FILE_SHARE_WRITE, ReplaceRefused, files::ReplaceAll},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + ".cfg";
    CHECK(files::WriteAll(name, "old"));
    {
      Holder holder(name, c.share, 250);
      CHECK(holder.Holding());
      CHECK(c.refused(name));
      CHECK(c.write(name, "new"));
    }
    const std::string expected = c.write == files::AppendAll ? "oldnew" : "new";
    CHECK_EQ(Content(name), expected);
    CHECK(!files::Exists(name + ".zvnew"));

    // Held for longer than the retries last: the call gives up and the file keeps its content.
    {
      Holder holder(name, c.share, 3000);
      CHECK(!c.write(name, "lost"));
    }
    CHECK_EQ(Content(name), expected);
    CHECK(!files::Exists(name + ".zvnew"));
    files::Delete(name);
  }

  // CREATE_ALWAYS replaces a file whose attributes were cleared, without a delete first.
  CHECK(files::WriteAll("zv.cfg", "old script"));
  SetFileAttributesW(L"zv.cfg", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  CHECK(files::ClearAttributes("zv.cfg"));
  CHECK_EQ(GetFileAttributesW(L"zv.cfg") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0ul);
  CHECK(files::WriteAll("zv.cfg", "new"));
  CHECK_EQ(Content("zv.cfg"), std::string("new"));
  CHECK(files::Delete("zv.cfg"));
  CHECK(!files::ClearAttributes("zv.cfg"));
}

void CheckUnicodePaths(const std::string& base) {
  // "Игры" and "游戏" ("games"), a folder no ANSI code page holds all of.
  const std::string folder = base + "\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B \xE6\xB8\xB8\xE6\x88\x8F";
  CHECK(CreateDirectoryW(Wide(folder).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  CHECK(files::SetCurrentDir(folder + "\\"));
  CHECK_EQ(files::CurrentDir(), folder);
  CHECK(files::WriteAll("config.cfg", "exec zv.cfg\r\n"));
  CHECK(files::Exists(folder + "\\config.cfg"));
  CHECK(files::Exists("..\\" + folder.substr(base.size() + 1) + "\\config.cfg"));
  // "снимок" ("shot"): a file name from a directory search comes back as it went in.
  const std::string shot = "\xD1\x81\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA" "0001.bmp";
  CHECK(files::ReplaceAll(shot, "BM"));
  CHECK(files::Find("*.bmp") == std::vector<std::string>{shot});
  CHECK_EQ(Content(folder + "\\" + shot), std::string("BM"));
  CHECK(files::CopyOver(shot, "copy.bmp"));
  CHECK(files::LastWriteText(shot).has_value());
  CHECK(files::Delete(shot));
  CHECK(files::Delete("copy.bmp"));
  CHECK(files::Delete("config.cfg"));
  CHECK(files::SetCurrentDir(base));
  CHECK(RemoveDirectoryW(Wide(folder).c_str()));
}

}  // namespace

void CheckFiles() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string base =
      platform::win32::Utf8(temp) + "zv-win32-files-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryW(Wide(base).c_str(), nullptr);
  CHECK(files::SetCurrentDir(base));
  CheckHeldFiles();
  CheckUnicodePaths(base);
  RemoveDirectoryW(Wide(base).c_str());
}
