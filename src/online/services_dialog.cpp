/*
 * Turns the online services dialog's fields into settings and back: OnlineServicesValuesOf fills
 * the fields from the settings, and ShowDialog hands them to the platform dialog with
 * OnlineServicesDialogOk as the OK check. That check is the only place that writes the settings.
 * Both menu entries open the same dialog and differ only in which field has focus.
 */
#include "online/services_dialog.h"

#include <cstdlib>

#include "core/runtime.h"
#include "core/text.h"
#include "online/service_hosts.h"
#include "online/steam_web_api.h"

namespace online {
namespace {

// The "://" test turns away the old "host:port" form that ServiceAddressOf alone accepts, so the
// banned list needs a scheme while the online search does not.
bool IsWholeUrl(const std::string& text) {
  return text.find("://") != std::string::npos && !ServiceAddressOf(text).empty();
}

}  // namespace

std::string NoAddressMessage(const std::string& text) {
  return "ERROR: \"" + text + "\" is no address ! Please enter https://host[:port][/path] or leave it empty.";
}

// keyElsewhere is true only when the environment variable holds a valid key; a malformed value
// there counts as no key, just as SteamApiKey passes over it.
platform::OnlineServicesValues OnlineServicesValuesOf(const core::Settings& s) {
  const char* environment = std::getenv(SteamApiKeyVariable);
  return {s.BannedListURL, s.OnlineSearchURL, s.SteamApiKey, s.SteamInChecks,
          environment != nullptr && IsSteamApiKey(environment)};
}

bool OnlineServicesDialogOk(platform::OnlineServicesValues& v, core::Settings& s) {
  v.bannedListUrl = core::Trim(v.bannedListUrl);
  v.onlineSearchUrl = core::Trim(v.onlineSearchUrl);
  v.steamApiKey = core::Trim(v.steamApiKey);
  if (!v.bannedListUrl.empty() && !IsWholeUrl(v.bannedListUrl)) {
    core::ShowMessage(NoAddressMessage(v.bannedListUrl));
    return false;
  }
  if (!v.onlineSearchUrl.empty() && ServiceAddressOf(v.onlineSearchUrl).empty()) {
    core::ShowMessage(NoAddressMessage(v.onlineSearchUrl));
    return false;
  }
  if (!v.steamApiKey.empty() && !IsSteamApiKey(v.steamApiKey)) {
    core::ShowMessage(NoSteamApiKeyMessage);
    return false;
  }
  // Reached only when all three checks passed, so a rejected OK leaves every setting as it was and
  // shows just the first failing check's message.
  s.BannedListURL = v.bannedListUrl;
  s.OnlineSearchURL = v.onlineSearchUrl;
  s.SteamApiKey = v.steamApiKey;
  s.SteamInChecks = v.steamInChecks;
  return true;
}

namespace {

void ShowDialog(bool focusKey) {
  platform::OnlineServicesValues values = OnlineServicesValuesOf(core::S());
  values.focusKey = focusKey;
  values.openLink = [](const std::string& url) { core::OpenWithShell("", url, ""); };
  core::TheDialogs().ShowOnlineServicesDialog(
      values, [](platform::OnlineServicesValues& typed) { return OnlineServicesDialogOk(typed, core::S()); });
}

}  // namespace

void mnuOnlineServicesClick() { ShowDialog(false); }

void mnuSteamApiKeyClick() { ShowDialog(true); }

}  // namespace online
