/*
 * Creates a uniquely named directory under the system temp folder and makes it the process's
 * current directory, then switches back and deletes the whole tree on destruction. Reads, writes,
 * existence checks and time stamps all join names onto the stored path, so they still work if a
 * test changes directory.
 */
#include "support/temp_dir.h"

#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zvtest.XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is held in a mutable
  // string and then read back as the real path.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path();
  std::filesystem::current_path(path_);
}

// The error_code overloads keep the destructor from throwing. Leaving the directory before
// removing it keeps the process from sitting in a deleted folder.
TempDir::~TempDir() {
  std::error_code error;
  std::filesystem::current_path(previous_, error);
  std::filesystem::remove_all(path_, error);
}

void TempDir::Write(const std::string& name, const std::string& content) const {
  // The default open mode truncates an existing file, and binary mode writes the bytes without
  // newline translation.
  std::ofstream out(path_ / name, std::ios::binary);
  out << content;
}

// A missing file gives an empty stream, so the result is an empty string rather than an error.
std::string TempDir::Read(const std::string& name) const {
  std::ifstream in(path_ / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// tm_year counts from 1900 and tm_mon from 0, so month 1 is stored as 0. A tm_isdst of -1 lets
// mktime decide daylight saving for that local time. utime then sets both the access and the
// modification time to the same stamp.
bool TempDir::SetLocalWriteTime(const std::string& name, int year, int month, int day, int hour, int minute,
                                int second) const {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&local);
  const utimbuf times{stamp, stamp};
  return utime((path_ / name).c_str(), &times) == 0;
}

}  // namespace testing_support
