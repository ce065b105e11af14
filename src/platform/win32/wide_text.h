// Text between the program and the wide-character (UTF-16) Win32 calls. Paths, arguments and the program
// file's name come from the system as UTF-8, so that every letter of a folder's name survives whatever
// the ANSI code page is; the single-byte text of the game's files, which is not UTF-8, is taken in the ANSI
// code page, as the narrow calls take it.
#pragma once

#include <string>

namespace platform::win32 {

// UTF-16 of the text: read as UTF-8 when it is valid UTF-8, otherwise in the ANSI code page.
std::wstring Wide(const std::string& text);
// UTF-8 of the UTF-16 text.
std::string Utf8(const std::wstring& text);
std::string Utf8(const wchar_t* text);

// The system's description of an error code (GetLastError) in the ANSI code page, as the log pane shows
// it, without its line end.
std::string ErrorText(unsigned long code);

}  // namespace platform::win32
