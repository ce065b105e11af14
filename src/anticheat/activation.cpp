/*
 * Toggles the AntiCheat setting from the menu: switching off needs no question, switching on asks
 * the consent question and keeps the answer. The connect timer, the window caption and, when off,
 * the capture timer then follow the resulting setting.
 */
#include "anticheat/activation.h"

#include "core/main_window.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/version.h"

namespace anticheat {

// Paragraphs only: the message box wraps the sentences to its own width.
const char* const ConsentText =
    "By activating the Zandrovel AntiCheat feature you agree to have in game screenshots taken from your game "
    "play for the purpose of cheat prevention and detection.\n"
    "\n"
    "In order to play on ZV required servers you will have to agree.\n"
    "To do so, click \"Yes\".\n"
    "\n"
    "Otherwise, if you don't agree to this condition, you will have to click \"No\".";

void mnuZVACClick() {
  core::Settings& s = core::S();
  if (s.ZVAC) {
    s.ZVAC = false;
  } else {
    // Only an explicit Yes switches the mode on; any other answer leaves it off, and No is the
    // default button.
    s.ZVAC = core::TheMessageBoxes().MessageBox(ConsentText, core::AppTitle, platform::MsgButtons::YesNoDefaultNo,
                                                platform::MsgIcon::Question) == platform::MsgResult::Yes;
  }
  core::Timers().tmrConnect.SetEnabled(s.ZVAC);
  if (s.ZVAC) {
    core::SetCaption(core::CaptionActive);
  } else {
    core::SetCaption(core::CaptionInactive);
    core::Timers().tmrScreen.SetEnabled(false);
  }
}

}  // namespace anticheat
