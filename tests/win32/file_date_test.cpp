// The date a list file shows ("File date:"), in-process under Wine in the time zone named on the command
// line (the test runs it with the same zone in TZ, which Wine takes as the system's zone). A file written in
// the other season shows its own season's offset, not today's, and the hour of a change of offset is exact.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "platform/files.h"
#include "platform/win32/date_time_text.h"
#include "platform/win32/wide_text.h"

namespace files = platform::files;
using platform::win32::Wide;

namespace {

struct Moment {
  WORD year, month, day, hour, minute, second;
};

struct DateCase {
  const char* zone;
  LONG bias;       // the zone's standard bias, to prove the zone is in effect
  Moment written;  // UTC
  Moment shown;    // the zone's wall clock at that moment
};

// Berlin and New York are in winter in December and in summer in July; Sydney the other way round. Central
// Europe leaves winter time on the last Sunday of March at 01:00 UTC.
const std::vector<DateCase> kCases = {
    {"Europe/Berlin", -60, {2026, 1, 15, 12, 0, 0}, {2026, 1, 15, 13, 0, 0}},
    {"Europe/Berlin", -60, {2026, 7, 15, 12, 0, 0}, {2026, 7, 15, 14, 0, 0}},
    {"Europe/Berlin", -60, {2026, 3, 29, 0, 59, 59}, {2026, 3, 29, 1, 59, 59}},
    {"Europe/Berlin", -60, {2026, 3, 29, 1, 0, 0}, {2026, 3, 29, 3, 0, 0}},
    {"Europe/Berlin", -60, {2025, 12, 31, 23, 30, 0}, {2026, 1, 1, 0, 30, 0}},
    {"America/New_York", 300, {2026, 1, 15, 12, 0, 0}, {2026, 1, 15, 7, 0, 0}},
    {"America/New_York", 300, {2026, 7, 15, 12, 0, 0}, {2026, 7, 15, 8, 0, 0}},
    {"Australia/Sydney", -600, {2026, 1, 15, 12, 0, 0}, {2026, 1, 15, 23, 0, 0}},
    {"Australia/Sydney", -600, {2026, 7, 15, 12, 0, 0}, {2026, 7, 15, 22, 0, 0}},
};

SYSTEMTIME SystemTime(const Moment& m) {
  SYSTEMTIME time{};
  time.wYear = m.year;
  time.wMonth = m.month;
  time.wDay = m.day;
  time.wHour = m.hour;
  time.wMinute = m.minute;
  time.wSecond = m.second;
  return time;
}

bool SetWriteTime(const std::string& path, const Moment& utc) {
  const SYSTEMTIME time = SystemTime(utc);
  FILETIME stamp;
  if (!SystemTimeToFileTime(&time, &stamp)) return false;
  HANDLE file = CreateFileW(Wide(path).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool set = SetFileTime(file, nullptr, nullptr, &stamp) != 0;
  CloseHandle(file);
  return set;
}

void CheckZone(const std::string& zone, const std::string& path) {
  int cases = 0;
  for (const DateCase& c : kCases) {
    if (zone != c.zone) continue;
    ++cases;
    TIME_ZONE_INFORMATION info;
    CHECK(GetTimeZoneInformation(&info) != TIME_ZONE_ID_INVALID);
    CHECK_EQ(info.Bias, c.bias);
    CHECK(SetWriteTime(path, c.written));
    std::string expected;
    CHECK(platform::win32::LocalDateTimeText(SystemTime(c.shown), expected));
    CHECK_EQ(files::LastWriteText(path).value_or("(none)"), expected);
  }
  CHECK(cases > 0);
}

}  // namespace

int main(int argc, char** argv) {
  CHECK(argc == 2);
  if (argc != 2) return win32_tests::Summary();
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string path =
      platform::win32::Utf8(temp) + "zv-file-date-" + std::to_string(GetCurrentProcessId()) + ".txt";
  HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CHECK(file != INVALID_HANDLE_VALUE);
  CloseHandle(file);
  CheckZone(argv[1], path);
  DeleteFileW(Wide(path).c_str());
  return win32_tests::Summary();
}
