// Files as the program uses them: bare names relative to the current directory (the mod directory),
// Windows path rules. Paths are UTF-8, as the process interface hands out the program's path and arguments; contents
// are bytes. The Win32 build uses the wide-character Win32 file API; the native build maps the same calls onto POSIX,
// treating a backslash as a path separator, so that the behaviour runs under native tests. On Windows, a create, copy
// or replace that finds the file held open by another process (the game, a virus scanner, the search indexer) is tried
// again for a fraction of a second before it fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

bool SetCurrentDir(const std::string& path);
std::string CurrentDir();

// True when an entry of that name exists, whatever its attributes (directories included).
bool Exists(const std::string& path);
// Clears read-only, hidden and system attributes so that the file can be replaced or appended to; false
// when the file is missing or its attributes cannot be changed.
bool ClearAttributes(const std::string& path);
bool CopyOver(const std::string& from, const std::string& to);  // overwrites an existing target
bool Delete(const std::string& path);
bool Rename(const std::string& from, const std::string& to);

// How moving a file that another program writes went.
enum class TakeResult {
  Taken,   // it has its new name
  Held,    // another handle still writes it (or keeps it from being moved): try again later
  Failed,  // missing, or refused for another reason
};
// Renames the file (as Rename does) only when no other program has it open for writing, and keeps any from
// opening it for writing until it has its new name: a file still being written is never taken half done.
// Natively the check is a read lease, where the file system has leases; elsewhere it is a plain rename.
TakeResult TakeOver(const std::string& from, const std::string& to);

// Whole-file reading and writing; text is single-byte and copied unchanged.
std::optional<std::string> ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const std::string& content);   // creates or truncates
bool AppendAll(const std::string& path, const std::string& content);  // creates when missing
// Writes the content beside the file and puts it in place only when it is complete, so a failure
// never leaves the file empty or half written.
bool ReplaceAll(const std::string& path, const std::string& content);

// The player's own folder for what belongs to him across mods (copies of ban lists, their state, his
// marks): %LOCALAPPDATA%\Zandrovel on Windows, natively $LOCALAPPDATA/Zandrovel or else
// ~/.local/share/Zandrovel. Not made here; "" when the system names no such place.
std::string UserDataFolder();
// Makes the folder and every missing folder above it; true when it exists afterwards.
bool MakeFolders(const std::string& path);

// Whether two paths name the same place by their spelling: "/" and "\\" alike, trailing separators
// ignored, letters compared without regard to case (every letter on Windows, natively those of ASCII).
bool SamePath(const std::string& a, const std::string& b);

// Names (without directory) of the entries matching a wildcard pattern such as "condump*.txt".
std::vector<std::string> Find(const std::string& pattern);

// The last write time of a file in local time, in the user's short date and long time formats (natively
// the fixed form "dd.mm.yyyy hh:mm:ss"); nullopt when the file cannot be looked at.
std::optional<std::string> LastWriteText(const std::string& path);

// A file read piece by piece, for files too large to hold in memory. Others may read and write the file
// while it is open.
class InputFile {
 public:
  explicit InputFile(const std::string& path);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const;
  // Reads up to size bytes into buffer: the number read, 0 at the end of the file, -1 on a read error.
  long long Read(char* buffer, std::size_t size);
  // The next Read starts at this byte of the file; false when the position cannot be set.
  bool Seek(std::uint64_t offset);

  // The open file's size and what tells it from another file made later under the same name.
  struct Look {
    std::uint64_t size = 0;
    std::uint64_t identity = 0;  // the file system's number of the file (and of its volume)
  };
  std::optional<Look> LookAt() const;

 private:
  void* handle_;  // the system's file handle or stream
};

// Reads a text file line by line through a fixed buffer, so that memory does not grow with the file, only
// with its longest line. A line ends at CR LF, LF or a lone CR; a last line without an end still counts.
class LineReader {
 public:
  explicit LineReader(const std::string& path);

  bool IsOpen() const { return file_.IsOpen(); }
  // The next line without its end, valid until the next call; false at the end of the file or on a read
  // error (then Failed() is true).
  bool Next(std::string_view& line);
  bool Failed() const { return failed_; }
  // True once the last line has been handed out and it had no line end: what is appended to the file
  // would then continue that line.
  bool LastLineUnended() const { return unended_; }

 private:
  bool Refill();

  InputFile file_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::string long_;     // a line that runs over the end of the buffer
  bool skipLf_ = false;  // the last line ended in a CR at the end of the buffer
  bool failed_ = false;
  bool unended_ = false;
};

}  // namespace platform::files
