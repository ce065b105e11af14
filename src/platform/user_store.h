// Folder platform: what the system keeps for the current user: the registry (the program's own settings key
// and other programs' settings, read only) and data protection for secrets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class RegType { Dword, String, Binary, MultiString, Other };

struct RegValue {
  RegType type = RegType::Other;
  std::vector<std::uint8_t> data;  // raw bytes; a String's bytes exclude the terminating NUL
};

// One open key of the current user's registry.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual std::optional<RegValue> Read(const std::string& name) = 0;
  virtual bool WriteDword(const std::string& name, std::int32_t value) = 0;
  virtual bool WriteString(const std::string& name, const std::string& value) = 0;
  virtual bool WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value) = 0;
  virtual bool DeleteValue(const std::string& name) = 0;
  // Text that must keep every letter (a folder's path): UTF-8 here, the system's Unicode text (REG_SZ) in
  // the registry. Read gives nothing when the value is missing or holds no text.
  virtual std::optional<std::string> ReadUnicode(const std::string& name) = 0;
  virtual bool WriteUnicode(const std::string& name, const std::string& value) = 0;
  // A list of texts (REG_MULTI_SZ) read and written as Unicode: UTF-8 here, one string per entry. Read
  // gives nothing when the value is missing or of another type. An empty string cannot stand in the list
  // (it would end it) and is not written.
  virtual std::optional<std::vector<std::string>> ReadUnicodeList(const std::string& name) = 0;
  virtual bool WriteUnicodeList(const std::string& name, const std::vector<std::string>& values) = 0;
};

// The registry roots the program reads other programs' settings from.
enum class RegRoot { CurrentUser, LocalMachine };

class UserStore {
 public:
  virtual ~UserStore() = default;
  // Opens HKEY_CURRENT_USER\{path} with full access, creating it when missing; nullptr when that fails.
  virtual std::unique_ptr<RegistryKey> OpenUserKey(const std::string& path) = 0;
  // A text value (REG_SZ, or REG_EXPAND_SZ unexpanded) of an existing key, as UTF-8, read without creating
  // or changing anything; nothing when the key or the value is missing or the value holds no text.
  virtual std::optional<std::string> ReadRegistryText(RegRoot root, const std::string& path,
                                                      const std::string& name) = 0;
  // A DWORD value of an existing key, read the same way; nothing when the key or the value is missing or the
  // value is no DWORD.
  virtual std::optional<std::uint32_t> ReadRegistryDword(RegRoot root, const std::string& path,
                                                         const std::string& name) = 0;
  // The current user's data protection: a secret becomes an opaque blob only this user can open.
  virtual std::optional<std::vector<std::uint8_t>> ProtectSecret(const std::string& secret) = 0;
  virtual std::optional<std::string> UnprotectSecret(const std::vector<std::uint8_t>& blob) = 0;
};

}  // namespace platform
