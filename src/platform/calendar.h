// Folder platform: the date and time as the user reads them: the current moment in the user's own formats
// and the decimal separator of the user's number format.
#pragma once

#include <string>

namespace platform {

class Calendar {
 public:
  virtual ~Calendar() = default;
  // The current date and time in the user's short date and long time formats.
  virtual std::string NowText() = 0;
  // The current local date and time as days since 30 December 1899 (the fraction is the time of day).
  virtual double NowSerial() = 0;
  virtual char DecimalSeparator() = 0;
};

}  // namespace platform
