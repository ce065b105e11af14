// The start-up question about AntiCheat: asked while the feature is off and the player has not ticked
// "Do not ask again"; the tick counts whatever the answer, Yes goes through the consent as the menu does.
#include "app/anticheat_question.h"

#include <gtest/gtest.h>

#include "anticheat/activation.h"
#include "core/main_window.h"
#include "core/settings.h"
#include "support/program_fixture.h"

namespace app {
namespace {

using platform::MsgResult;

class AntiCheatQuestionTest : public testing_support::ProgramTest {
 protected:
  AntiCheatQuestionTest() { Use(boxes, mainWindow); }
};

struct Case {
  const char* name;
  MsgResult answer;
  bool ticked;
  MsgResult consent;  // the answer to the consent text, when it comes
  bool askAfter;
  bool zvacAfter;
  std::size_t boxes;  // the question, and the consent after Yes
};

TEST_F(AntiCheatQuestionTest, TheTickCountsWhateverTheAnswer) {
  const Case cases[] = {
      {"NoUnticked", MsgResult::No, false, MsgResult::No, true, false, 1},
      {"NoTicked", MsgResult::No, true, MsgResult::No, false, false, 1},
      {"YesTickedConsentYes", MsgResult::Yes, true, MsgResult::Yes, false, true, 2},
      {"YesTickedConsentNo", MsgResult::Yes, true, MsgResult::No, false, false, 2},
      {"YesUntickedConsentYes", MsgResult::Yes, false, MsgResult::Yes, true, true, 2},
      {"ClosedByEscUnticked", MsgResult::Cancel, false, MsgResult::No, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    core::S() = core::Settings{};
    boxes.messages.clear();
    boxes.answers = {c.answer, c.consent};
    boxes.ticks = {c.ticked};
    AskAntiCheatAtStart();
    EXPECT_EQ(core::S().AskAC, c.askAfter);
    EXPECT_EQ(core::S().ZVAC, c.zvacAfter);
    ASSERT_EQ(boxes.messages.size(), c.boxes);
    const auto& question = boxes.messages[0];
    EXPECT_EQ(question.text, "AntiCheat feature is inactive. Activate ?");
    EXPECT_EQ(question.details, "AntiCheat sends screenshots of the game to the anticheat server that a game server names.");
    EXPECT_EQ(question.tickCaption, "Do not ask again");
    EXPECT_EQ(question.caption, "Zandrovel");
    EXPECT_EQ(question.buttons, platform::MsgButtons::YesNoDefaultNo);
    if (c.boxes == 2) {
      EXPECT_EQ(boxes.messages[1].text, anticheat::ConsentText) << "the consent as from the menu";
      EXPECT_EQ(mainWindow.caption, c.zvacAfter ? core::CaptionActive : core::CaptionInactive);
    }
  }
}

TEST_F(AntiCheatQuestionTest, NotAskedOnceTickedNorWhileActive) {
  for (const bool zvac : {false, true}) {
    core::S().ZVAC = zvac;
    core::S().AskAC = zvac;  // active and asking, or inactive and told not to ask
    AskAntiCheatAtStart();
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(core::S().ZVAC, zvac);
  }
}

// A close while the question is open: the exit has saved the settings already, so nothing changes after it.
TEST_F(AntiCheatQuestionTest, ACloseDuringTheQuestionChangesNothing) {
  boxes.answers = {MsgResult::Yes, MsgResult::Yes};
  boxes.ticks = {true};
  boxes.onMessageBox = [] { core::BeginClosing(); };
  AskAntiCheatAtStart();
  EXPECT_EQ(boxes.messages.size(), 1u) << "no consent after the close";
  EXPECT_TRUE(core::S().AskAC);
  EXPECT_FALSE(core::S().ZVAC);
}

// The Options menu's item still asks for consent whatever the tick says.
TEST_F(AntiCheatQuestionTest, TheMenuItemStillAsksForConsent) {
  core::S().AskAC = false;
  boxes.answers = {MsgResult::Yes};
  anticheat::mnuZVACClick();
  ASSERT_EQ(boxes.messages.size(), 1u);
  EXPECT_EQ(boxes.messages[0].text, anticheat::ConsentText);
  EXPECT_TRUE(core::S().ZVAC);
}

}  // namespace
}  // namespace app
