// The 640 x 510 picture a session sends: the capture at the top left, copied in bands of 25 rows, and two
// text lines on black below it.
#pragma once

#include <functional>
#include <string>

#include "platform/screen.h"

namespace anticheat {

inline constexpr int SendWidth = 640;
inline constexpr int SendHeight = 510;
inline constexpr int BandRows = 25;

struct BandPlan {
  int bands = 0;     // full bands of 25 rows
  int restRows = 0;  // the last piece
};
BandPlan PlanBands(int height);

// The first text line: "{line1}   {version}   {width}x{height}".
std::string FirstTextLine(const std::string& line1, platform::Size screen);

// Composes the picture from the capture; pause runs after each full band.
platform::Pixels ComposeSendBitmap(platform::Screen& display, const platform::Pixels& shot, const std::string& line1,
                                   const std::string& line2, platform::Size screen, const std::function<void()>& pause);

}  // namespace anticheat
