#include "online/service_hosts.h"

#include <cstdlib>

namespace online {
namespace {

// The override "host:port" when the variable holds one with a valid port, the default otherwise.
ServiceAddress FromEnvironment(const char* variable, const char* host, std::uint16_t port) {
  ServiceAddress address{host, port};
  const char* value = std::getenv(variable);
  if (value == nullptr) return address;
  const std::string text = value;
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size() || text.size() - colon > 6) return address;
  unsigned long number = 0;
  for (std::size_t i = colon + 1; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return address;
    number = number * 10 + static_cast<unsigned long>(text[i] - '0');
  }
  if (number == 0 || number > 65535) return address;
  return {text.substr(0, colon), static_cast<std::uint16_t>(number)};
}

}  // namespace

ServiceAddress BlacklistService() { return FromEnvironment(BlacklistAddressVariable, BlacklistHost, BlacklistPort); }
ServiceAddress GameTigerService() { return FromEnvironment(GameTigerAddressVariable, GameTigerHost, GameTigerPort); }
ServiceAddress UpdateService() { return FromEnvironment(UpdateAddressVariable, UpdateHost, UpdatePort); }

std::string ServiceUrl(const ServiceAddress& address, const std::string& pathAndQuery) {
  return "http://" + address.host + ":" + std::to_string(address.port) + pathAndQuery;
}

}  // namespace online
