// The date and time in native tests: fixed, in the formats the test chose.
#pragma once

#include <string>

#include "platform/calendar.h"

namespace testing_support {

class FakeCalendar : public platform::Calendar {
 public:
  std::string nowText = "13.12.2026 20:15:00";
  double nowSerial = 46369.84375;
  char decimalSeparator = ',';

  std::string NowText() override { return nowText; }
  double NowSerial() override { return nowSerial; }
  char DecimalSeparator() override { return decimalSeparator; }
};

}  // namespace testing_support
