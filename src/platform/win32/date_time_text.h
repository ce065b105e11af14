// The user's short date and long time of a moment, as the log lines and file dates show them.
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// Writes "{date} {time}" into text; false when the system could not format either part.
inline bool LocalDateTimeText(const SYSTEMTIME& moment, std::string& text) {
  char date[128] = {};
  char time[128] = {};
  const bool dateOk = GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &moment, nullptr, date, sizeof date) != 0;
  const bool timeOk = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &moment, nullptr, time, sizeof time) != 0;
  text = std::string(date) + " " + time;
  return dateOk && timeOk;
}

// Writes the local "{date} {time}" of a file time (UTC) into text. The conversion follows the time zone's
// rules for that moment (FileTimeToLocalFileTime would apply today's daylight-saving offset to every date).
inline bool LocalFileTimeText(const FILETIME& utc, std::string& text) {
  SYSTEMTIME universal;
  SYSTEMTIME local;
  if (!FileTimeToSystemTime(&utc, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local))
    return false;
  return LocalDateTimeText(local, text);
}

}  // namespace platform::win32
