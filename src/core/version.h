#pragma once

namespace core {

// The program's version text, shown in the log, the about box, check headers and the update check.
inline constexpr const char* ProgramVersion = "1.3.040";

inline constexpr const char* AppTitle = "Zandrovel";
inline constexpr const char* MutexName = "Zandrovel";
inline constexpr const char* MainWindowClass = "TfrmZV";
inline constexpr const char* ProgramFileName = "Zandrovel.exe";
inline constexpr const char* UpdateFileName = "zvupdate.exe";

// Outside web addresses shown in captions, log lines and menus.
inline constexpr const char* HomePage = "http://www.zandrovel.net";
inline constexpr const char* BnPage = "http://www.blacklist-network.net";
inline constexpr const char* ForumPage = "http://www.zandrovel.net/forum/";

}  // namespace core
