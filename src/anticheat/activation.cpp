#include "anticheat/activation.h"

#include "core/main_window.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/version.h"

namespace anticheat {

const char* const ConsentText =
    "By activating the Zandrovel AntiCheat feature you\n\r"
    "agree to have in game screenshots taken from your\n\r"
    "game play for the purpose of cheat prevention and\n\r"
    "detection.\n\r"
    "\n\r"
    "In order to play on ZV required servers you will\n\r"
    "have to agree.\n\r"
    "To do so, click \"Yes\".\n\r"
    "\n\r"
    "Otherwise, if you don't agree to this condition,\n\r"
    "you will have to click \"No\".";

void mnuZVACClick() {
  core::Settings& s = core::S();
  if (s.ZVAC) {
    s.ZVAC = false;
  } else {
    s.ZVAC = core::TheHost().MessageBox(ConsentText, core::AppTitle, platform::MsgButtons::YesNo,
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
