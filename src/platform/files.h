// Files as the program uses them: bare names relative to the current directory (the mod directory),
// Windows path rules. The Win32 build uses the Win32 file API; the native build maps the same calls onto
// POSIX, treating a backslash as a path separator, so that the behaviour runs under native tests.
#pragma once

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

// Names (without directory) of the entries matching a wildcard pattern such as "condump*.txt".
std::vector<std::string> Find(const std::string& pattern);

}  // namespace platform::files
