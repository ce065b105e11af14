/*
 * Builds the picture a session sends: a blue canvas with a code mark, the capture copied over it
 * band by band with a pause after each, then enlarged with black fill and two text lines drawn
 * below.
 */
#include "anticheat/compose.h"

#include "core/version.h"

namespace anticheat {

// For 480 rows: 19 bands of 25 and 5 rows left.
BandPlan PlanBands(int height) { return {height / BandRows, height % BandRows}; }

std::string FirstTextLine(const std::string& line1, platform::Size screen) {
  return line1 + "   " + core::ProgramVersion + "   " + std::to_string(screen.width) + "x" +
         std::to_string(screen.height);
}

platform::Pixels ComposeSendBitmap(platform::Screen& display, const platform::Pixels& shot, const std::string& line1,
                                   const std::string& line2, platform::Size screen,
                                   const std::function<void()>& pause) {
  platform::Pixels send(shot.width, shot.height, platform::Blue);
  display.DrawText(send, 5, 5, "Code 001", platform::Blue);
  // Bands keep the copy short between pauses, so a slow machine's game keeps its frame rate.
  const BandPlan plan = PlanBands(shot.height);
  int row = 0;
  for (int band = 0; band < plan.bands; ++band, row += BandRows) {
    send.CopyFrom(shot, 0, row, shot.width, BandRows, 0, row);
    pause();
  }
  // The remainder gets no pause; when the height is a multiple of 25 it copies zero rows.
  send.CopyFrom(shot, 0, row, shot.width, plan.restRows, 0, row);
  send.Resize(SendWidth, SendHeight, platform::Black);
  display.DrawText(send, 5, 481, FirstTextLine(line1, screen), std::nullopt);
  display.DrawText(send, 5, 495, line2, std::nullopt);
  return send;
}

}  // namespace anticheat
