/*
 * Converts between the program's narrow strings and UTF-16 using the two-pass Win32 calls: the
 * first call sizes the result and the second fills it. Wide tries strict UTF-8 first and falls
 * back to the ANSI code page. Utf8 works on NUL-terminated wide text, and ErrorText turns a system
 * error code into trimmed text.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

namespace platform::win32 {
namespace {

std::wstring Convert(UINT codePage, DWORD flags, const std::string& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int needed = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  // A result of zero means the conversion failed. With MB_ERR_INVALID_CHARS that includes invalid
  // UTF-8, and the empty result tells Wide to fall back.
  if (needed <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(needed), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), needed);
  return wide;
}

}  // namespace

std::wstring Wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  return wide.empty() ? Convert(CP_ACP, 0, text) : wide;
}

std::string Utf8(const wchar_t* text) {
  const int needed = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // With length -1 the count includes the terminating NUL, so 1 means empty text and 0 means
  // failure.
  if (needed <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(needed), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), needed, nullptr, nullptr);
  narrow.pop_back();  // the terminating NUL
  return narrow;
}

std::string Utf8(const std::wstring& text) { return Utf8(text.c_str()); }

std::string ErrorText(unsigned long code) {
  char* buffer = nullptr;
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 ? std::string(buffer, length) : "error " + std::to_string(code);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace platform::win32
