// The SOCKS proxy of the IRC connection: the parameter set filled from the settings at start, and a TCP
// connection made through SOCKS 4, 4a or 5 (with an optional user name and password login), or directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings.h"
#include "platform/sockets.h"

namespace irc {

enum class SocksVersion { None, Socks4, Socks4a, Socks5 };

struct SocksInfo {
  SocksVersion version = SocksVersion::None;
  std::string host;
  std::uint16_t port = 1080;
  bool auth = false;
  std::string user;
  std::string pass;
};

// SocksType 1, 2 and 3 select SOCKS 4, 4a and 5; any other number means no proxy.
SocksInfo SocksInfoFromSettings(const core::Settings& settings);

// The proxy connection as the handshake uses it: send bytes, and read exactly so many bytes. Each returns
// false with error set when the connection fails.
struct SocksChannel {
  std::function<bool(const std::vector<std::uint8_t>&, std::string&)> send;
  std::function<bool(std::uint8_t*, std::size_t, std::string&)> read;
};

// The proxy's part of a connection to host:port through it (SOCKS 4 or 4a unless socks names 5): false with
// error set when the proxy refuses or answers what the protocol does not allow.
bool SocksHandshake(SocksChannel& proxy, const SocksInfo& socks, const std::string& host, std::uint16_t port,
                    std::string& error);

// Connects to host:port through the proxy, or directly when none is set. Every step waits at most
// timeoutMs. On failure returns nullptr and sets error to the failure's text. A triggered stop ends every
// step at once ("Disconnected."), the proxy's replies within a tenth of a second.
std::unique_ptr<platform::net::TcpConnection> ConnectThrough(const SocksInfo& socks, const std::string& host,
                                                             std::uint16_t port, std::uint32_t timeoutMs,
                                                             std::string& error,
                                                             const platform::net::StopSignal* stop = nullptr);

}  // namespace irc
