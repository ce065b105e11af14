// Where the outside services live. The defaults are the product's own hosts; each can be pointed somewhere
// else (a test server on loopback) through an environment variable of the form "host:port", read when the
// service is used, so no rebuild is needed.
#pragma once

#include <cstdint>
#include <string>

namespace online {

struct ServiceAddress {
  std::string host;
  std::uint16_t port = 80;
};

// The Blacklist-Network service: online search and banned list (port 1040).
inline constexpr const char* BlacklistHost = "www.blacklist-network.net";
inline constexpr std::uint16_t BlacklistPort = 1040;
inline constexpr const char* BlacklistAddressVariable = "ZANDROVEL_BLACKLIST_ADDRESS";
// GameTiger's player search.
inline constexpr const char* GameTigerHost = "www.gametiger.net";
inline constexpr std::uint16_t GameTigerPort = 80;
inline constexpr const char* GameTigerAddressVariable = "ZANDROVEL_GAMETIGER_ADDRESS";
// The update host: version file and signed program file.
inline constexpr const char* UpdateHost = "www.zandrovel.net";
inline constexpr std::uint16_t UpdatePort = 80;
inline constexpr const char* UpdateAddressVariable = "ZANDROVEL_UPDATE_ADDRESS";

ServiceAddress BlacklistService();
ServiceAddress GameTigerService();
ServiceAddress UpdateService();

// "http://host:port" + path, the form the HTTP client takes.
std::string ServiceUrl(const ServiceAddress& address, const std::string& pathAndQuery);

}  // namespace online
