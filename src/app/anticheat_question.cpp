#include "app/anticheat_question.h"

#include "anticheat/activation.h"
#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/version.h"

namespace app {

void AskAntiCheatAtStart() {
  if (core::S().ZVAC || !core::S().AskAC) return;
  const platform::TickedAnswer answer =
      core::TheMessageBoxes().AskWithTick(AntiCheatQuestion, AntiCheatQuestionDetails, core::AppTitle, DoNotAskAgain);
  // The question handled window messages: a close may have ended it, and the settings are saved already.
  if (core::Closing()) return;
  if (answer.ticked) core::S().AskAC = false;
  if (answer.answer == platform::MsgResult::Yes) anticheat::mnuZVACClick();
}

}  // namespace app
