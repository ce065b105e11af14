// The online services dialog ("Online services ..." in the Options menu): the banned list's whole URL and
// the online search's address, kept in the settings (BannedListURL, OnlineSearchURL); empty means the
// built-in default, and an environment override still comes first (service_hosts.h). Besides them the
// player's Steam Web API key (SteamApiKey, stored protected), empty or 32 hexadecimal digits. The platform
// draws the controls; these rules decide.
#pragma once

#include <string>

#include "core/settings.h"
#include "platform/dialogs.h"

namespace online {

// The message for a text that is no address; {text} is the typed text.
std::string NoAddressMessage(const std::string& text);
// The message for a key that is not 32 hexadecimal digits (the typed key is never repeated).
inline constexpr const char* NoSteamApiKeyMessage =
    "ERROR: A Steam Web API key has 32 hexadecimal digits ! Please enter it as shown on the Steam Web API key "
    "page or leave it empty.";

platform::OnlineServicesValues OnlineServicesValuesOf(const core::Settings& settings);
// btnOKClick: all texts trimmed; each address must be empty or an address (the banned list a whole http://
// or https:// URL, the online search also the old host:port), the key empty or 32 hexadecimal digits.
// Stores them and returns true, or shows what is wrong and returns false with the settings unchanged.
bool OnlineServicesDialogOk(platform::OnlineServicesValues& values, core::Settings& settings);

// Where a player gets his key; the dialog links to it.
inline constexpr const char* SteamApiKeyPage = "https://steamcommunity.com/dev/apikey";

void mnuOnlineServicesClick();
// The same dialog with the key's field focused.
void mnuSteamApiKeyClick();

}  // namespace online
