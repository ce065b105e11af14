// Other programs' registry values read as Unicode text without creating anything, and the program's own
// path-holding value stored as Unicode text: a folder named in letters outside the ANSI code page survives.
#include <windows.h>

#include <string>

#include "check.h"
#include "platform/files.h"
#include "platform/win32/win32_host.h"

namespace {

using platform::RegRoot;

const char kKey[] = "Software\\ZandrovelRegistryTest";
const wchar_t kWideKey[] = L"Software\\ZandrovelRegistryTest";
// "D:\Игры\ゲーム" in UTF-16 and in UTF-8.
const wchar_t kWidePath[] = L"D:\\\x0418\x0433\x0440\x044B\\\x30B2\x30FC\x30E0";
const char kUtf8Path[] = "D:\\\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\\\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0";

void SetWide(HKEY key, const wchar_t* name, DWORD type, const std::wstring& text) {
  RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

void CheckRegistry(platform::win32::Win32Host& host) {
  RegDeleteTreeW(HKEY_CURRENT_USER, kWideKey);
  CHECK(!host.ReadRegistryText(RegRoot::CurrentUser, kKey, "SteamPath"));
  HKEY probe = nullptr;
  CHECK(RegOpenKeyExW(HKEY_CURRENT_USER, kWideKey, 0, KEY_READ, &probe) != ERROR_SUCCESS);  // not created

  HKEY key = nullptr;
  CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, kWideKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
        ERROR_SUCCESS);
  SetWide(key, L"SteamPath", REG_SZ, kWidePath);
  SetWide(key, L"Expand", REG_EXPAND_SZ, L"%SystemRoot%\\x");
  const DWORD number = 7;
  RegSetValueExW(key, L"Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  // A text stored without its terminating NUL, as a careless writer leaves it.
  RegSetValueExW(key, L"Unended", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"abc"), 3 * sizeof(wchar_t));
  RegCloseKey(key);

  CHECK_EQ(host.ReadRegistryText(RegRoot::CurrentUser, kKey, "SteamPath").value_or("<none>"), std::string(kUtf8Path));
  CHECK_EQ(host.ReadRegistryText(RegRoot::CurrentUser, kKey, "Expand").value_or("<none>"),
           std::string("%SystemRoot%\\x"));
  CHECK_EQ(host.ReadRegistryText(RegRoot::CurrentUser, kKey, "Unended").value_or("<none>"), std::string("abc"));
  CHECK(!host.ReadRegistryText(RegRoot::CurrentUser, kKey, "Number"));
  CHECK(!host.ReadRegistryText(RegRoot::CurrentUser, kKey, "Missing"));
  // A DWORD is read as one; a text or a missing value is not.
  CHECK_EQ(host.ReadRegistryDword(RegRoot::CurrentUser, kKey, "Number").value_or(0), 7u);
  CHECK(!host.ReadRegistryDword(RegRoot::CurrentUser, kKey, "SteamPath"));
  CHECK(!host.ReadRegistryDword(RegRoot::CurrentUser, kKey, "Missing"));
  CHECK(!host.ReadRegistryDword(RegRoot::CurrentUser, "Software\\ZvNoSuchKey", "Number"));
  // The machine's side is read too (every Windows names itself there).
  CHECK(!host.ReadRegistryText(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "ProductName")
             .value_or("")
             .empty());

  // The program's own value: written and read back as Unicode, and what the system holds is that text.
  auto own = host.OpenUserKey(kKey);
  CHECK(own != nullptr);
  if (own) {
    CHECK(own->WriteUnicode("LastModDir", kUtf8Path));
    CHECK_EQ(own->ReadUnicode("LastModDir").value_or("<none>"), std::string(kUtf8Path));
    wchar_t stored[64] = {};
    DWORD size = sizeof stored;
    RegGetValueW(HKEY_CURRENT_USER, kWideKey, L"LastModDir", RRF_RT_REG_SZ, nullptr, stored, &size);
    CHECK(std::wstring(stored) == kWidePath);
    own.reset();
  }
  RegDeleteTreeW(HKEY_CURRENT_USER, kWideKey);

  // Paths compared as the file system compares them: every letter without regard to case.
  CHECK(platform::files::SamePath("C:\\\xD0\x98\xD0\x93\xD0\xA0\xD0\xAB\\Steam",
                                  "c:/\xD0\xB8\xD0\xB3\xD1\x80\xD1\x8B/steam/"));
  CHECK(!platform::files::SamePath("C:\\Steam", "C:\\Steam2"));
}
