// Files as the program uses them: bare names relative to the current directory (the mod directory),
// Windows path rules. The Win32 build uses the Win32 file API; the native build maps the same calls onto
// POSIX, treating a backslash as a path separator, so that the behaviour runs under native tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform::files {

bool SetCurrentDir(const std::string& path);
std::string CurrentDir();

// True when an entry of that name exists, whatever its attributes (directories included).
bool Exists(const std::string& path);
// Clears read-only, hidden and system attributes so that the file can be replaced or appended to.
void ClearAttributes(const std::string& path);
bool CopyOver(const std::string& from, const std::string& to);  // overwrites an existing target
bool Delete(const std::string& path);
bool Rename(const std::string& from, const std::string& to);

// Whole-file reading and writing; text is single-byte and copied unchanged.
std::optional<std::string> ReadAll(const std::string& path);
bool WriteAll(const std::string& path, const std::string& content);   // creates or truncates
bool AppendAll(const std::string& path, const std::string& content);  // creates when missing
// Writes the content beside the file and puts it in place only when it is complete, so a failure
// never leaves the file empty or half written.
bool ReplaceAll(const std::string& path, const std::string& content);

// Names (without directory) of the entries matching a wildcard pattern such as "condump*.txt".
std::vector<std::string> Find(const std::string& pattern);

}  // namespace platform::files
