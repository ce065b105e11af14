/*
 * Tests the AntiCheat menu toggle. When the feature is off, a click asks a Yes/No question, and
 * the answer sets the setting, the connect timer and the window caption. When it is on, a click
 * switches it off without asking and stops both timers. The consent text is also pinned word by
 * word and checked for where it may break lines.
 */
#include "anticheat/activation.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/settings.h"
#include "support/program_fixture.h"

namespace anticheat {
namespace {

using platform::MsgResult;
using platform::TimerId;

class ActivationTest : public testing_support::ProgramTest {
 protected:
  // Only the main window and message box fakes are installed, so reaching any other platform
  // interface stops the program.
  ActivationTest() { Use(mainWindow, boxes); }
};

TEST_F(ActivationTest, ConsentTextKeepsItsWordsAndBreaksOnlyBetweenSentences) {
  const std::string text = ConsentText;
  std::istringstream words(text);
  // Splitting on whitespace compares the words independently of how the text is wrapped, so line
  // breaks are checked separately below.
  std::vector<std::string> got{std::istream_iterator<std::string>(words), {}};
  const std::vector<std::string> expected = {
      "By",       "activating", "the",   "Zandrovel",  "AntiCheat",   "feature", "you",    "agree",
      "to",       "have",       "in",    "game",       "screenshots", "taken",   "from",   "your",
      "game",     "play",       "for",   "the",        "purpose",     "of",      "cheat",  "prevention",
      "and",      "detection.", "In",    "order",      "to",          "play",    "on",     "ZV",
      "required", "servers",    "you",   "will",       "have",        "to",      "agree.", "To",
      "do",       "so,",        "click", "\"Yes\".",   "Otherwise,",  "if",      "you",    "don't",
      "agree",    "to",         "this",  "condition,", "you",         "will",    "have",   "to",
      "click",    "\"No\"."};
  EXPECT_EQ(got, expected);
  // The box wraps the text itself: a typed line break stands only after a sentence or a blank line.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    // A break at position 0 would make text[at - 1] read before the string.
    ASSERT_GT(at, 0u);
    EXPECT_TRUE(text[at - 1] == '.' || text[at - 1] == '\n') << "line break in a sentence at " << at;
  }
  EXPECT_EQ(text.find('\r'), std::string::npos);
  // The blank line between the two paragraphs must survive any rewrapping.
  EXPECT_NE(text.find("detection.\n\nIn order"), std::string::npos) << "the paragraphs stay";
  // The text must not end in a line break.
  EXPECT_NE(text.back(), '\n');
}

TEST_F(ActivationTest, YesSwitchesOnWithConnectTimerAndCaption) {
  // The fake message box returns the queued answers in order; one Yes is enough because exactly
  // one question is expected.
  boxes.answers = {MsgResult::Yes};
  mnuZVACClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].buttons, platform::MsgButtons::YesNoDefaultNo) << "Enter must answer No";
  EXPECT_EQ(boxes.messages[0].icon, platform::MsgIcon::Question);
  EXPECT_TRUE(core::S().ZVAC);
  EXPECT_TRUE(mainWindow.timers[TimerId::Connect].enabled);
  EXPECT_EQ(mainWindow.caption, "Zandrovel");
}

TEST_F(ActivationTest, NoLeavesItOff) {
  boxes.answers = {MsgResult::No};
  mnuZVACClick();
  EXPECT_FALSE(core::S().ZVAC);
  // Checked through the fixture's timer object, whereas the Yes case checks the fake window's
  // timer table.
  EXPECT_FALSE(timers.tmrConnect.enabled());
  EXPECT_EQ(mainWindow.caption, "Zandrovel - AntiCheat feature inactive (see menu \"Options\") !");
}

TEST_F(ActivationTest, SwitchingOffAsksNothingAndStopsBothTimers) {
  // The feature and both timers start on, so the click takes the switch-off branch, which asks no
  // question.
  core::S().ZVAC = true;
  timers.tmrConnect.SetEnabled(true);
  timers.tmrScreen.SetEnabled(true);
  mnuZVACClick();
  EXPECT_TRUE(boxes.messages.empty());
  EXPECT_FALSE(core::S().ZVAC);
  EXPECT_FALSE(mainWindow.timers[TimerId::Connect].enabled);
  EXPECT_FALSE(mainWindow.timers[TimerId::Screen].enabled);
  EXPECT_EQ(mainWindow.caption, "Zandrovel - AntiCheat feature inactive (see menu \"Options\") !");
}

}  // namespace
}  // namespace anticheat
