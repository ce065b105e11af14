#include "anticheat/activation.h"

#include "shell/settings.h"
#include "shell/version.h"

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

void mnuZVACClick(shell::MainForm& form) {
  shell::Settings& s = shell::S();
  if (s.ZVAC) {
    s.ZVAC = false;
  } else {
    s.ZVAC = form.host.MessageBox(ConsentText, shell::AppTitle, platform::MsgButtons::YesNo,
                                  platform::MsgIcon::Question) == platform::MsgResult::Yes;
  }
  form.tmrConnect.SetEnabled(s.ZVAC);
  if (s.ZVAC) {
    form.SetCaption(shell::CaptionActive);
  } else {
    form.SetCaption(shell::CaptionInactive);
    form.tmrScreen.SetEnabled(false);
  }
}

}  // namespace anticheat
