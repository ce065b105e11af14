// The file calls on the wide-character Win32 API: paths are UTF-8 (see wide_text.h), so a mod directory
// whose name holds letters outside the ANSI code page works like any other. File contents are bytes and
// are copied unchanged.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/win32/date_time_text.h"
#include "platform/win32/wide_text.h"

namespace platform::files {
namespace {

using platform::win32::Utf8;
using platform::win32::Wide;

// The game, a virus scanner or the search indexer may hold a file open for a moment; a create or replace
// that meets such a handle is tried again a few times over a fraction of a second before it fails.
constexpr int kShareAttempts = 8;
constexpr DWORD kSharePauseMs = 60;

bool HeldByAnother(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Runs the attempt until it succeeds, fails for another reason or the attempts are used up. The attempt
// returns false with the system's last error set.
template <typename Attempt>
bool RetryWhileHeld(Attempt attempt) {
  for (int i = 1;; ++i) {
    if (attempt()) return true;
    const DWORD error = GetLastError();
    if (i >= kShareAttempts || !HeldByAnother(error)) {
      SetLastError(error);
      return false;
    }
    Sleep(kSharePauseMs);
  }
}

}  // namespace

bool SetCurrentDir(const std::string& path) { return SetCurrentDirectoryW(Wide(path).c_str()) != 0; }

std::string CurrentDir() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  if (size == 0) return std::string();
  std::wstring buffer(size, L'\0');
  const DWORD n = GetCurrentDirectoryW(size, buffer.data());
  if (n == 0 || n >= size) return std::string();
  buffer.resize(n);
  return Utf8(buffer);
}

bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool ClearAttributes(const std::string& path) {
  return SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool CopyOver(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from), target = Wide(to);
  return RetryWhileHeld([&] { return CopyFileW(source.c_str(), target.c_str(), FALSE) != 0; });
}

bool Delete(const std::string& path) { return DeleteFileW(Wide(path).c_str()) != 0; }

bool Rename(const std::string& from, const std::string& to) {
  return MoveFileW(Wide(from).c_str(), Wide(to).c_str()) != 0;
}

std::string UserDataFolder() {
  PWSTR folder = nullptr;
  std::string path;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder)))
    path = Utf8(folder) + "\\Zandrovel";
  CoTaskMemFree(folder);  // owned by the caller even when the call failed
  return path;
}

bool MakeFolders(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const auto slash = path.find_last_of("\\/");
  // A drive's root ("C:") or a share's name is there or not: it is never made.
  if (slash != std::string::npos && slash > 0 && path[slash - 1] != ':' && path[slash - 1] != '\\')
    MakeFolders(path.substr(0, slash));
  return CreateDirectoryW(Wide(path).c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool SamePath(const std::string& a, const std::string& b) {
  auto plain = [](const std::string& path) {
    std::wstring wide = Wide(path);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    while (wide.size() > 1 && wide.back() == L'\\') wide.pop_back();
    return wide;
  };
  const std::wstring first = plain(a), second = plain(b);
  // The file system's own rule: each letter's upper case, whatever the language.
  return CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                              static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

TakeResult TakeOver(const std::string& from, const std::string& to) {
  const std::wstring source = Wide(from);
  // Sharing reading and deleting but not writing: the open fails while any other handle writes the file,
  // and no handle can open it for writing while this one is open. MoveFile's own open asks for delete
  // access only, which this handle shares.
  HANDLE guard = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (guard == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(source.c_str());
    // A folder of that name opens only with backup semantics; no one writes it, so it is moved as it is.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return MoveFileW(source.c_str(), Wide(to).c_str()) ? TakeResult::Taken : TakeResult::Failed;
    return HeldByAnother(error) ? TakeResult::Held : TakeResult::Failed;
  }
  const bool moved = MoveFileW(source.c_str(), Wide(to).c_str()) != 0;
  const DWORD error = GetLastError();
  CloseHandle(guard);
  if (moved) return TakeResult::Taken;
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? TakeResult::Held : TakeResult::Failed;
}

std::vector<std::string> Find(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW(Wide(pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(Utf8(name));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return names;
}

}  // namespace platform::files

namespace platform::files {
namespace {

bool WriteHandle(HANDLE file, const std::string& content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    DWORD written = 0;
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    left -= written;
  }
  return true;
}

// OPEN_ALWAYS appends to the file; CREATE_ALWAYS starts it afresh (it truncates an existing file and
// keeps its name, so no delete has to come first).
bool WriteWith(const std::string& path, const std::string& content, DWORD disposition) {
  const std::wstring name = Wide(path);
  HANDLE file = INVALID_HANDLE_VALUE;
  RetryWhileHeld([&] {
    file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (file == INVALID_HANDLE_VALUE) return false;
  if (disposition == OPEN_ALWAYS) SetFilePointer(file, 0, nullptr, FILE_END);
  bool ok = WriteHandle(file, content);
  ok = CloseHandle(file) && ok;
  return ok;
}

}  // namespace

std::optional<std::string> ReadAll(const std::string& path) {
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string content;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file, &size) && size.QuadPart > 0) content.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[1 << 16];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0) content.append(buffer, got);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return content;
}

bool WriteAll(const std::string& path, const std::string& content) {
  return WriteWith(path, content, CREATE_ALWAYS);
}

bool AppendAll(const std::string& path, const std::string& content) {
  return WriteWith(path, content, OPEN_ALWAYS);
}

bool ReplaceAll(const std::string& path, const std::string& content) {
  const std::string freshName = path + ".zvnew";
  const std::wstring fresh = Wide(freshName), target = Wide(path);
  // MoveFileEx fails while another process has the target open without delete sharing.
  if (!WriteWith(freshName, content, CREATE_ALWAYS) || !RetryWhileHeld([&] {
        return MoveFileExW(fresh.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
      })) {
    DeleteFileW(fresh.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::files

namespace platform::files {

std::optional<std::string> LastWriteText(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
  std::string text;
  if (!platform::win32::LocalFileTimeText(data.ftLastWriteTime, text)) return std::nullopt;
  return text;
}

InputFile::InputFile(const std::string& path)
    // Others may also delete or replace the file while it is open (the game starting its console log anew).
    : handle_(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr)) {}

InputFile::~InputFile() {
  if (IsOpen()) CloseHandle(handle_);
}

bool InputFile::IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

long long InputFile::Read(char* buffer, std::size_t size) {
  if (!IsOpen()) return -1;
  DWORD got = 0;
  const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(handle_, buffer, chunk, &got, nullptr)) return -1;
  return got;
}

bool InputFile::Seek(std::uint64_t offset) {
  if (!IsOpen()) return false;
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) != 0;
}

std::optional<InputFile::Look> InputFile::LookAt() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!IsOpen() || !GetFileInformationByHandle(handle_, &info)) return std::nullopt;
  return Look{(static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
              ((static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow) ^
                  (static_cast<std::uint64_t>(info.dwVolumeSerialNumber) << 40)};
}

}  // namespace platform::files
