// The menu items of the search mode and the service account: the two radio items of "In game player search",
// "Register free ..." and "Enter registration data ...".
#pragma once

namespace online {

inline constexpr const char* RegisterPath = "/index.php?aktion=toolreg";

void mnuBrowsePBClick();
void mnuBrowseLiveClick();
void mnuRegisterClick();
// Shows the credentials dialog; on OK the typed texts become LiveName and LivePass. True on OK.
bool mnuEnterRegClick();

}  // namespace online
