// Where the outside services live. A service's address is a URL, "https://host[:port][/path]" or
// "http://host[:port][/path]"; the request paths are appended to its path. The old form "host:port"
// still means plain http. The defaults are the product's own hosts (the update host's is named by the
// build, ZV_UPDATE_URL); each can be pointed somewhere else through an environment variable, read when the
// service is used, so no rebuild is needed. The player may name the banned list's URL and the online
// search's address in the settings; an environment variable comes first.
#pragma once

#include <string>

namespace online {

// The Blacklist-Network service: online search and banned list.
inline constexpr const char* BlacklistDefault = "http://www.blacklist-network.net:1040";
inline constexpr const char* BlacklistAddressVariable = "ZANDROVEL_BLACKLIST_ADDRESS";
// GameTiger's player search.
inline constexpr const char* GameTigerDefault = "http://www.gametiger.net";
inline constexpr const char* GameTigerAddressVariable = "ZANDROVEL_GAMETIGER_ADDRESS";
// The Steam Web API: ban records and profiles of Steam accounts.
inline constexpr const char* SteamApiDefault = "https://api.steampowered.com";
inline constexpr const char* SteamApiAddressVariable = "ZANDROVEL_STEAM_API_ADDRESS";
// The update host: version file and signed program file.
inline constexpr const char* UpdateAddressVariable = "ZANDROVEL_UPDATE_ADDRESS";
const char* UpdateDefault();

// The address as a URL: "http://" before the old "host:port" form, a path's final "/" dropped; "" when
// the text is no address the HTTP client can request.
std::string ServiceAddressOf(const std::string& text);

// The online search's address: the environment's, the player's setting, or the default.
std::string BlacklistService();
std::string GameTigerService();
std::string SteamApiService();
std::string UpdateService();
// The banned list's whole URL: the environment's address with the service's path, the player's setting
// as it stands, or the default address with the service's path.
std::string BannedListUrl(const std::string& servicePath);

// The address followed by a request path and query ("/dbrequest.php?...").
std::string ServiceUrl(const std::string& address, const std::string& pathAndQuery);

}  // namespace online
