/*
 * Implements the console's host on Win32 files: Open creates the transcript and event log, which
 * Show and Record append to, one CR LF line per call. Reads open a file only for the call. Dumps
 * are created new and, when a hold time is set, stay open without sharing until a later
 * ReleaseHeldDumps call finds their time over. ReadAppended lets a caller follow a growing file by
 * keeping a byte offset between calls.
 */
#include "game_files.h"

namespace hlsim {
namespace {

// A test reads, renames and deletes these files while hlsim has them open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteAll(HANDLE file, const std::string& text) {
  DWORD written = 0;
  // A short write counts as failure, not only a failed call.
  return WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
}

}  // namespace

GameFiles::~GameFiles() {
  for (const HeldDump& dump : held_) CloseHandle(dump.handle);
  if (transcript_ != INVALID_HANDLE_VALUE) CloseHandle(transcript_);
  if (events_ != INVALID_HANDLE_VALUE) CloseHandle(events_);
}

bool GameFiles::Open(std::string& error) {
  // CREATE_ALWAYS empties a transcript or event log left from an earlier run.
  transcript_ = CreateFileA(transcriptName_.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  events_ = CreateFileA(eventsName_.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
  if (transcript_ == INVALID_HANDLE_VALUE || events_ == INVALID_HANDLE_VALUE) {
    error = "cannot create " + (transcript_ == INVALID_HANDLE_VALUE ? transcriptName_ : eventsName_);
    return false;
  }
  return true;
}

// Unbuffered writes: each line is in the file as soon as it is printed.
void GameFiles::WriteLine(HANDLE file, const std::string& line) { WriteAll(file, line + "\r\n"); }

void GameFiles::Show(const std::string& line) {
  WriteLine(transcript_, line);
  if (!consoleLog.empty()) {
    // FILE_APPEND_DATA makes each write land at the current end, after whatever another writer
    // appended meanwhile.
    HANDLE log = CreateFileA(consoleLog.c_str(), FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log != INVALID_HANDLE_VALUE) {
      WriteLine(log, line);
      CloseHandle(log);
    }
  }
  if (onShow) onShow();
}

void GameFiles::Record(const std::string& event) { WriteLine(events_, event); }

std::optional<std::string> GameFiles::Read(const std::string& file) {
  HANDLE handle =
      CreateFileA(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(handle);
  return text;
}

bool GameFiles::Exists(const std::string& file) { return GetFileAttributesA(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool GameFiles::WriteDump(const std::string& file, const std::string& text) {
  // A held dump is opened without any sharing, so that nobody can rename, move or read it until it is closed.
  const DWORD share = holdDumpMs_ > 0 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  // CREATE_NEW fails when the file exists, so a dump never replaces one.
  HANDLE handle = CreateFileA(file.c_str(), GENERIC_WRITE, share, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(handle, text);
  if (written && holdDumpMs_ > 0) {
    FlushFileBuffers(handle);
    held_.push_back(HeldDump{handle, file, GetTickCount()});
  } else {
    CloseHandle(handle);
  }
  return written;
}

void GameFiles::ReleaseHeldDumps() {
  const DWORD now = GetTickCount();
  for (auto dump = held_.begin(); dump != held_.end();) {
    // The unsigned difference stays right across a wrap of the tick count: with since 1000, now
    // 2500 and a hold of 2000 ms, 1500 < 2000 and the dump stays held.
    if (now - dump->since < static_cast<DWORD>(holdDumpMs_)) {
      ++dump;
      continue;
    }
    CloseHandle(dump->handle);
    Record("released " + dump->name);
    dump = held_.erase(dump);
  }
}

std::string GameFiles::ReadAppended(const std::string& file, long long& offset) {
  HANDLE handle =
      CreateFileA(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return "";
  LARGE_INTEGER size{};
  std::string text;
  // A file that has not grown past offset, or has shrunk, yields nothing and leaves offset
  // unchanged.
  if (GetFileSizeEx(handle, &size) && size.QuadPart > offset) {
    LARGE_INTEGER start{};
    start.QuadPart = offset;
    SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
    text.resize(static_cast<std::size_t>(size.QuadPart - offset));
    DWORD got = 0;
    if (!ReadFile(handle, text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) got = 0;
    text.resize(got);
    // Offset moves only by what was read: from offset 10 with size 25, up to 15 bytes come back
    // and offset becomes 25.
    offset += got;
  }
  CloseHandle(handle);
  return text;
}

}  // namespace hlsim
