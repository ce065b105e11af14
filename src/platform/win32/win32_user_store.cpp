// The current user's registry and data protection.

#include "platform/win32/win32_host.h"

#include <wincrypt.h>
#include "platform/win32/wide_text.h"

namespace platform::win32 {

namespace {

// A REG_SZ or REG_EXPAND_SZ value (left unexpanded) as UTF-8. The stored text need not end in a NUL.
std::optional<std::string> ReadWideText(HKEY key, const std::string& name) {
  const std::wstring wideName = Wide(name);
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
  std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  text.resize(std::min<std::size_t>(size / sizeof(wchar_t), text.size()));
  const auto end = text.find(L'\0');
  if (end != std::wstring::npos) text.resize(end);
  return Utf8(text);
}

// Another program's key, opened for reading only: nothing is created, and the key is never changed.
// nullptr when it is not there or cannot be read; the caller closes it.
HKEY OpenForReading(RegRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE, Wide(path).c_str(), 0,
                    KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

class Win32RegistryKey : public RegistryKey {
 public:
  explicit Win32RegistryKey(HKEY key) : key_(key) {}
  ~Win32RegistryKey() override { RegCloseKey(key_); }

  std::optional<RegValue> Read(const std::string& name) override {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
    std::vector<std::uint8_t> data(size);
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return std::nullopt;
    data.resize(size);
    RegValue value;
    value.data = std::move(data);
    switch (type) {
      case REG_DWORD:
        value.type = RegType::Dword;
        break;
      case REG_SZ:
        value.type = RegType::String;
        while (!value.data.empty() && value.data.back() == 0) value.data.pop_back();
        break;
      case REG_BINARY:
        value.type = RegType::Binary;
        break;
      case REG_MULTI_SZ:
        value.type = RegType::MultiString;
        break;
      default:
        value.type = RegType::Other;
    }
    return value;
  }

  bool WriteDword(const std::string& name, std::int32_t value) override {
    DWORD raw = static_cast<DWORD>(value);
    return RegSetValueExA(key_, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&raw), sizeof raw) ==
           ERROR_SUCCESS;
  }

  bool WriteString(const std::string& name, const std::string& value) override {
    return RegSetValueExA(key_, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
  }

  bool WriteBinary(const std::string& name, const std::vector<std::uint8_t>& value) override {
    return RegSetValueExA(key_, name.c_str(), 0, REG_BINARY, value.data(), static_cast<DWORD>(value.size())) ==
           ERROR_SUCCESS;
  }

  bool DeleteValue(const std::string& name) override { return RegDeleteValueA(key_, name.c_str()) == ERROR_SUCCESS; }

  std::optional<std::string> ReadUnicode(const std::string& name) override { return ReadWideText(key_, name); }

  bool WriteUnicode(const std::string& name, const std::string& value) override {
    const std::wstring text = Wide(value);
    return RegSetValueExW(key_, Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

  // REG_MULTI_SZ: each string ends in a NUL and an empty string ends the list. The stored data need not end
  // in the two NULs (RegQueryValueExW does not add them), so the read stops at the data's end as well.
  std::optional<std::vector<std::string>> ReadUnicodeList(const std::string& name) override {
    const std::wstring wideName = Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
      return std::nullopt;
    std::wstring data(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key_, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
            ERROR_SUCCESS ||
        type != REG_MULTI_SZ)
      return std::nullopt;
    data.resize(std::min<std::size_t>(size / sizeof(wchar_t), data.size()));
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start < data.size()) {
      std::size_t end = data.find(L'\0', start);
      if (end == std::wstring::npos) end = data.size();
      if (end == start) break;
      values.push_back(Utf8(data.substr(start, end - start)));
      start = end + 1;
    }
    return values;
  }

  bool WriteUnicodeList(const std::string& name, const std::vector<std::string>& values) override {
    std::wstring data;
    for (const std::string& value : values) {
      if (value.empty()) continue;
      data += Wide(value);
      data += L'\0';
    }
    data += L'\0';
    if (data.size() == 1) data += L'\0';  // an empty list is two NULs
    return RegSetValueExW(key_, Wide(name).c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data.data()),
                          static_cast<DWORD>(data.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  }

 private:
  HKEY key_;
};

}  // namespace

std::unique_ptr<RegistryKey> Win32Host::OpenUserKey(const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return std::make_unique<Win32RegistryKey>(key);
}

std::optional<std::string> Win32Host::ReadRegistryText(RegRoot root, const std::string& path, const std::string& name) {
  const HKEY key = OpenForReading(root, path);
  if (key == nullptr) return std::nullopt;
  auto text = ReadWideText(key, name);
  RegCloseKey(key);
  return text;
}

std::optional<std::uint32_t> Win32Host::ReadRegistryDword(RegRoot root, const std::string& path,
                                                          const std::string& name) {
  const HKEY key = OpenForReading(root, path);
  if (key == nullptr) return std::nullopt;
  DWORD type = 0, value = 0, size = sizeof value;
  const LSTATUS status =
      RegQueryValueExW(key, Wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return std::nullopt;
  return value;
}

std::optional<std::vector<std::uint8_t>> Win32Host::ProtectSecret(const std::string& secret) {
  DATA_BLOB in{static_cast<DWORD>(secret.size()), reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()))};
  DATA_BLOB out{};
  if (!CryptProtectData(&in, L"Zandrovel", nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::vector<std::uint8_t> blob(out.pbData, out.pbData + out.cbData);
  LocalFree(out.pbData);
  return blob;
}

std::optional<std::string> Win32Host::UnprotectSecret(const std::vector<std::uint8_t>& blob) {
  DATA_BLOB in{static_cast<DWORD>(blob.size()), const_cast<BYTE*>(blob.data())};
  DATA_BLOB out{};
  if (!CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
    return std::nullopt;
  std::string secret(reinterpret_cast<char*>(out.pbData), out.cbData);
  SecureZeroMemory(out.pbData, out.cbData);
  LocalFree(out.pbData);
  return secret;
}

}  // namespace platform::win32
