#include "online/service_hosts.h"

#include <cstdlib>

#include "core/settings.h"
#include "core/text.h"
#include "online/http_response.h"

#ifndef ZV_UPDATE_URL
#define ZV_UPDATE_URL "http://www.zandrovel.net"
#endif

namespace online {
namespace {

bool HasScheme(const std::string& text) { return text.find("://") != std::string::npos; }

// The environment's address when the variable holds a valid one, "" otherwise.
std::string FromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  return value == nullptr ? "" : ServiceAddressOf(value);
}

// The first of the candidates that is set.
std::string FirstOf(const std::string& environment, const std::string& setting, const char* fallback) {
  if (!environment.empty()) return environment;
  if (!setting.empty()) return setting;
  return fallback;
}

}  // namespace

const char* UpdateDefault() { return ZV_UPDATE_URL; }

std::string ServiceAddressOf(const std::string& text) {
  std::string url = HasScheme(text) ? text : "http://" + text;
  try {
    const HttpUrl parsed = ParseHttpUrl(url);
    // The old form is exactly "host:port"; a path or query without a scheme is no address.
    if (!HasScheme(text) && (text.rfind(':') == std::string::npos || parsed.path != "/")) return "";
  } catch (const HttpError&) {
    return "";
  }
  return url;
}

// A setting the player typed goes as it stands (without blanks around it): a wrong one then fails with its
// reason in the log pane instead of quietly asking another host.
std::string BlacklistService() {
  const std::string typed = core::Trim(core::S().OnlineSearchURL);
  const std::string setting = ServiceAddressOf(typed);
  return FirstOf(FromEnvironment(BlacklistAddressVariable), setting.empty() ? typed : setting, BlacklistDefault);
}

std::string GameTigerService() { return FirstOf(FromEnvironment(GameTigerAddressVariable), "", GameTigerDefault); }

std::string SteamApiService() { return FirstOf(FromEnvironment(SteamApiAddressVariable), "", SteamApiDefault); }

std::string UpdateService() { return FirstOf(FromEnvironment(UpdateAddressVariable), "", UpdateDefault()); }

std::string BannedListUrl(const std::string& servicePath) {
  const std::string environment = FromEnvironment(BlacklistAddressVariable);
  if (!environment.empty()) return ServiceUrl(environment, servicePath);
  const std::string setting = core::Trim(core::S().BannedListURL);
  if (!setting.empty()) return setting;
  return ServiceUrl(BlacklistDefault, servicePath);
}

std::string ServiceUrl(const std::string& address, const std::string& pathAndQuery) {
  std::string base = address;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + pathAndQuery;
}

}  // namespace online
