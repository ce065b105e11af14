/*
 * Tests TrayIconState, which says after each attempt to add the tray icon what comes next,
 * counting failures in a row while the icon is wanted.
 */
#include "platform/tray_icon_state.h"

#include <gtest/gtest.h>

#include <vector>

using platform::TrayIconState;
using Next = TrayIconState::Next;

// Only the third failure in a row also shows the window; the fourth and fifth only retry, so the
// window is shown once per run of failures.
TEST(TrayIconState, FailedAddsAreRetriedAndTheThirdInARowShowsTheWindowOnce) {
  TrayIconState tray;
  tray.Want();
  std::vector<Next> steps;
  for (int i = 0; i < 5; ++i) steps.push_back(tray.AfterAdd(false));
  EXPECT_EQ(steps, (std::vector<Next>{Next::Retry, Next::Retry, Next::RetryAndShowWindow, Next::Retry, Next::Retry}));
  EXPECT_TRUE(tray.Wanted()) << "a failed add leaves the icon wanted";
  EXPECT_FALSE(tray.Shown());
  EXPECT_EQ(tray.AfterAdd(true), Next::Nothing);
  EXPECT_TRUE(tray.Shown());
}

// Lost clears Shown and the failure count but keeps Wanted, so three fresh failures are needed
// before the window shows again.
TEST(TrayIconState, ANewTaskbarAfterASuccessStartsTheCountAgain) {
  TrayIconState tray;
  tray.Want();
  tray.AfterAdd(false);
  tray.AfterAdd(false);
  tray.AfterAdd(true);
  tray.Lost();
  EXPECT_FALSE(tray.Shown());
  EXPECT_TRUE(tray.Wanted());
  EXPECT_EQ(tray.AfterAdd(false), Next::Retry);
  EXPECT_EQ(tray.AfterAdd(false), Next::Retry);
  EXPECT_EQ(tray.AfterAdd(false), Next::RetryAndShowWindow);
}

TEST(TrayIconState, AnIconNoLongerWantedIsNotRetried) {
  TrayIconState tray;
  tray.Want();
  tray.AfterAdd(true);
  tray.Unwant();
  EXPECT_FALSE(tray.Wanted());
  EXPECT_FALSE(tray.Shown());
  // Once unwanted, even a failed add gives Nothing.
  EXPECT_EQ(tray.AfterAdd(false), Next::Nothing);
}
