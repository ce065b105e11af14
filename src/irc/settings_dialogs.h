// The IRC settings, proxy settings and say-command dialogs: what they show, and what their OK buttons do
// with the settings. The platform draws the controls; these rules decide.
#pragma once

#include <string>

#include "core/settings.h"
#include "platform/dialogs.h"

namespace irc {

inline constexpr const char* RestartMessage = "Now restart ZV for the changes to take effect.";
inline constexpr const char* IncompleteIrcMessage = "ERROR: Please fill out all fields or disable IRC support !";

// The text read as a whole number (optional blanks before, an optional sign, decimal digits, in the 32-bit
// range); the fallback when it is not one.
int WholeNumberOr(const std::string& text, int fallback);

// IRC settings dialog.
platform::IrcDialogValues IrcDialogValuesOf(const core::Settings& settings);
// btnOKClick: stores the values; true when the dialog may close (the restart message was shown). When the
// relay is enabled but incomplete it unticks IRC in the values and the settings, shows the error and
// returns false.
bool IrcDialogOk(platform::IrcDialogValues& values, core::Settings& settings);

// Proxy settings dialog. Showing it turns a SocksType outside 0 to 3 into 0 in the settings.
platform::ProxyDialogValues ProxyDialogValuesOf(core::Settings& settings);
void ProxyDialogOk(const platform::ProxyDialogValues& values, core::Settings& settings);

// Say-command dialog: OK is enabled exactly when the edit is not empty.
bool SayCmdOkEnabled(const std::string& text);

// The menu handlers.
void mnuEnterIRCDataClick();
void mnuProxyOptionsClick();
void mnuSayCommandClick();

}  // namespace irc
