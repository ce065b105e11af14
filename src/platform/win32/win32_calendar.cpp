// The date and time in the user's formats.

#include "platform/win32/win32_host.h"

#include "platform/win32/date_time_text.h"

namespace platform::win32 {

std::string Win32Host::NowText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string text;
  LocalDateTimeText(now, text);
  return text;
}

double Win32Host::NowSerial() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FILETIME stamp;
  SystemTimeToFileTime(&now, &stamp);
  // Joins the two 32-bit halves into one count of 100 ns ticks since 1 January 1601.
  const double ticks = static_cast<double>((static_cast<ULONGLONG>(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime);
  constexpr double kTicksPerDay = 864e9;        // 100 ns ticks
  constexpr double kDays1601To1899 = 109205.0;  // 1 January 1601 to 30 December 1899
  // The result counts days from 30 December 1899, with the time of day as the fraction. For
  // example, noon on 31 December 1899 gives 1.5.
  return ticks / kTicksPerDay - kDays1601To1899;
}

char Win32Host::DecimalSeparator() {
  char separator[8] = {};
  // A count of 1 or less means nothing was read beyond the NUL, so '.' is used instead.
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 1 ? separator[0] : '.';
}

}  // namespace platform::win32
