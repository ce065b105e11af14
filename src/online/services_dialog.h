// The online services dialog ("Online services ..." in the Options menu): the banned list's whole URL and
// the online search's address, kept in the settings (BannedListURL, OnlineSearchURL). Empty means the
// built-in default; an environment override still comes first (service_hosts.h). The host draws the
// controls; these rules decide.
#pragma once

#include <string>

#include "core/settings.h"
#include "platform/host.h"

namespace online {

// The message for a text that is no address; {text} is the typed text.
std::string NoAddressMessage(const std::string& text);

platform::OnlineServicesValues OnlineServicesValuesOf(const core::Settings& settings);
// btnOKClick: both texts trimmed; each must be empty or an address (the banned list a whole http:// or
// https:// URL, the online search also the old host:port). Stores them and returns true, or shows what is
// wrong and returns false with the settings unchanged.
bool OnlineServicesDialogOk(platform::OnlineServicesValues& values, core::Settings& settings, platform::Host& host);

void mnuOnlineServicesClick(platform::Host& host);

}  // namespace online
