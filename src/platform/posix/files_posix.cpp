// Native stand-in for the Win32 file calls: a backslash separates directories, names match wildcards
// without regard to case, as they do on Windows.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace platform::files {
namespace {

// Paths arrive with backslashes between folders; each call here turns them into slashes before the
// system sees them, so "logs\\a.txt" becomes "logs/a.txt".
std::string Native(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Matches the whole name against a mask where '*' takes any run of characters, none included, and
// '?' exactly one, with letters compared without case: "*.TXT" matches "game.txt", and an empty
// mask matches only an empty name.
bool WildcardMatch(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    // Tries the rest of the mask at every position of the name, the empty run first, up to and
    // including the name's end.
    for (const char* rest = name;; ++rest) {
      if (WildcardMatch(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  // A name used up before the mask fails here, even against '?'.
  if (*name == '\0') return false;
  bool same = *pattern == '?' ||
              std::tolower(static_cast<unsigned char>(*pattern)) == std::tolower(static_cast<unsigned char>(*name));
  return same && WildcardMatch(pattern + 1, name + 1);
}

}  // namespace

bool SetCurrentDir(const std::string& path) { return chdir(Native(path).c_str()) == 0; }

// With the error code set, current_path returns an empty path instead of throwing, so a failure
// yields an empty string.
std::string CurrentDir() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(Native(path).c_str(), &info) == 0;
}

// Adds only the owner's write permission, the native counterpart of clearing a read-only
// attribute; every other permission bit stays as it was.
bool ClearAttributes(const std::string& path) {
  std::error_code error;
  std::filesystem::permissions(Native(path), std::filesystem::perms::owner_write, std::filesystem::perm_options::add,
                               error);
  return !error;
}

bool CopyOver(const std::string& from, const std::string& to) {
  // Windows refuses to copy over a read-only file; keep that rule natively even for root.
  struct stat target;
  // A target that does not exist passes this check and is created by the copy.
  if (stat(Native(to).c_str(), &target) == 0 && (target.st_mode & S_IWUSR) == 0) return false;
  std::error_code error;
  return std::filesystem::copy_file(Native(from), Native(to), std::filesystem::copy_options::overwrite_existing, error);
}

bool Delete(const std::string& path) {
  std::string native = Native(path);
  struct stat info;
  // A path that does not exist or names a directory fails without anything being removed.
  if (stat(native.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  // Windows refuses to delete a read-only file; keep that rule so tests see the same failures.
  if ((info.st_mode & S_IWUSR) == 0) return false;
  return unlink(native.c_str()) == 0;
}

bool Rename(const std::string& from, const std::string& to) {
  std::string target = Native(to);
  struct stat info;
  if (stat(target.c_str(), &info) == 0) return false;  // MoveFile does not replace an existing file
  return std::rename(Native(from).c_str(), target.c_str()) == 0;
}

// LOCALAPPDATA wins over HOME; when neither is set to a non-empty value the result is the empty
// string.
std::string UserDataFolder() {
  if (const char* local = std::getenv("LOCALAPPDATA"); local != nullptr && *local != '\0')
    return std::string(local) + "/Zandrovel";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::string(home) + "/.local/share/Zandrovel";
  return "";
}

// Success is judged by whether a directory stands at the path afterwards, so an existing folder
// returns true and a path held by a file returns false.
bool MakeFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(Native(path), error);
  return std::filesystem::is_directory(Native(path), error);
}

// Paths compare as on Windows: slashes unified, trailing slashes dropped (a lone "/" kept) and
// case folded, so "Data\\Logs\\" equals "data/logs".
bool SamePath(const std::string& a, const std::string& b) {
  auto plain = [](std::string path) {
    path = Native(path);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::transform(path.begin(), path.end(), path.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return path;
  };
  return plain(a) == plain(b);
}

// Moves the file only while no other process has it open for writing: Held when the lease is
// refused for that reason, Failed when the source cannot be opened or the rename fails, Taken
// otherwise.
TakeResult TakeOver(const std::string& from, const std::string& to) {
  const std::string source = Native(from);
  const int file = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return TakeResult::Failed;
  // A read lease is granted only while no one has the file open for writing, and holds off anyone who
  // opens it for writing until it is given back.
  const bool leased = fcntl(file, F_SETLEASE, F_RDLCK) == 0;
  // A refusal for any other reason does not stop the move; it goes ahead without the lease.
  if (!leased && (errno == EAGAIN || errno == EBUSY)) {
    close(file);
    return TakeResult::Held;
  }
  const bool moved = Rename(from, to);
  // The lease is given back only after the rename, so no writer can open the file between the
  // check and the move.
  if (leased) fcntl(file, F_SETLEASE, F_UNLCK);
  close(file);
  return moved ? TakeResult::Taken : TakeResult::Failed;
}

// The folder part keeps its trailing slash and defaults to "." without one; results are bare names
// in directory order, and a folder that cannot be read gives an empty list.
std::vector<std::string> Find(const std::string& pattern) {
  std::string native = Native(pattern);
  auto slash = native.rfind('/');
  std::string dir = slash == std::string::npos ? "." : native.substr(0, slash + 1);
  std::string mask = slash == std::string::npos ? native : native.substr(slash + 1);
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string name = entry.path().filename().string();
    if (WildcardMatch(mask.c_str(), name.c_str())) names.push_back(name);
  }
  return names;
}

}  // namespace platform::files

namespace platform::files {
namespace {

bool WriteMode(const std::string& path, const std::string& content, const char* mode) {
  std::FILE* file = std::fopen(Native(path).c_str(), mode);
  if (file == nullptr) return false;
  bool ok = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  // Buffered bytes reach the file only at fclose, so its result counts as well; either failure
  // gives false and may leave the file partly written.
  ok = std::fclose(file) == 0 && ok;
  return ok;
}

// Windows refuses to open a read-only file for writing; keep that rule natively even for root.
bool ReadOnly(const std::string& native) {
  struct stat info;
  return stat(native.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) == 0;
}

}  // namespace

std::optional<std::string> ReadAll(const std::string& path) {
  std::FILE* file = std::fopen(Native(path).c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string content;
  struct stat info;
  // Reserving the size fstat reports spares the string from regrowing; reading goes on until fread
  // returns nothing.
  if (fstat(fileno(file), &info) == 0 && info.st_size > 0) content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  bool ok = !std::ferror(file);
  std::fclose(file);
  // A read error anywhere gives no content at all rather than the part read so far.
  if (!ok) return std::nullopt;
  return content;
}

bool WriteAll(const std::string& path, const std::string& content) {
  if (ReadOnly(Native(path))) return false;
  return WriteMode(path, content, "wb");
}

bool AppendAll(const std::string& path, const std::string& content) {
  if (ReadOnly(Native(path))) return false;
  return WriteMode(path, content, "ab");
}

// Writes everything to "<path>.zvnew" beside the file and renames it over the path, so a reader
// sees either the old content or the new; on failure the temporary is removed and the original
// stays.
bool ReplaceAll(const std::string& path, const std::string& content) {
  const std::string native = Native(path);
  const std::string fresh = native + ".zvnew";
  if (ReadOnly(native)) return false;
  if (!WriteMode(fresh, content, "wb") || std::rename(fresh.c_str(), native.c_str()) != 0) {
    unlink(fresh.c_str());
    return false;
  }
  return true;
}

}  // namespace platform::files

namespace platform::files {

std::optional<std::string> LastWriteText(const std::string& path) {
  struct stat info;
  if (stat(Native(path).c_str(), &info) != 0) return std::nullopt;
  struct tm local;
  if (localtime_r(&info.st_mtime, &local) == nullptr) return std::nullopt;
  char text[64];
  // Local time as day.month.year with hours, minutes and seconds, each field zero-padded to two
  // digits except the four-digit year.
  if (std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &local) == 0) return std::nullopt;
  return std::string(text);
}

InputFile::InputFile(const std::string& path) : handle_(nullptr) {
  struct stat info;
  // A directory opens as a stream on some systems but never reads; Windows refuses to open it.
  if (stat(Native(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return;
  handle_ = std::fopen(Native(path).c_str(), "rb");
}

InputFile::~InputFile() {
  if (handle_ != nullptr) std::fclose(static_cast<std::FILE*>(handle_));
}

bool InputFile::IsOpen() const { return handle_ != nullptr; }

// Gives -1 only when nothing was read and the stream reports an error, 0 at the end of the file;
// LineReader::Refill counts a negative result as failure.
long long InputFile::Read(char* buffer, std::size_t size) {
  if (handle_ == nullptr) return -1;
  auto* file = static_cast<std::FILE*>(handle_);
  const std::size_t got = std::fread(buffer, 1, size, file);
  if (got == 0 && std::ferror(file)) return -1;
  return static_cast<long long>(got);
}

bool InputFile::Seek(std::uint64_t offset) {
  if (handle_ == nullptr) return false;
  // The offset counts from the start of the file.
  return fseeko(static_cast<std::FILE*>(handle_), static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::optional<InputFile::Look> InputFile::LookAt() const {
  struct stat info;
  if (handle_ == nullptr || fstat(fileno(static_cast<std::FILE*>(handle_)), &info) != 0) return std::nullopt;
  // The identity mixes the inode number with the device number shifted 40 bits, so equal inodes on
  // different devices normally give different identities.
  return Look{static_cast<std::uint64_t>(info.st_size),
              static_cast<std::uint64_t>(info.st_ino) ^ (static_cast<std::uint64_t>(info.st_dev) << 40)};
}

}  // namespace platform::files
