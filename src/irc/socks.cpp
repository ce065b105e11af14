/*
 * Opens the IRC TCP connection, either directly or through a SOCKS 4, 4a or 5 proxy.
 * ConnectThrough connects to the proxy, wraps that connection in a SocksChannel whose read waits
 * for an exact byte count, and passes it to SocksHandshake, which picks the protocol from
 * SocksInfo. The same timeout and stop signal apply to the connect and to every read. The
 * handshake functions only build requests and check replies through the channel, so they need no
 * socket of their own.
 */
#include "irc/socks.h"

#include <chrono>
#include <string>
#include <vector>

namespace irc {
namespace net = platform::net;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A stop is looked at between waits of at most this long.
constexpr std::uint32_t kStopSliceMs = 100;

bool ReadExactly(net::TcpConnection& connection, std::uint8_t* buffer, std::size_t size, std::uint32_t timeoutMs,
                 std::string& error, const net::StopSignal* stop) {
  // One deadline covers the whole read: a reply split over several packets must arrive within
  // timeoutMs in total.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (size > 0) {
    if (stop != nullptr && stop->Triggered()) {
      error = net::Stopped;
      return false;
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    const std::uint32_t wait = static_cast<std::uint32_t>(left > 0 ? left : 0);
    // With a stop signal, waits longer than kStopSliceMs are cut into slices so that a stop is
    // seen within one slice; e.g. 20000 ms left gives waits of 100 ms.
    const bool sliced = stop != nullptr && wait > kStopSliceMs;
    const long got = connection.Receive(buffer, size, sliced ? kStopSliceMs : wait, error);
    // A timed-out slice is no failure; the loop tries again until the last wait is short enough to
    // go unsliced, and its timeout ends the read.
    if (got < 0 && sliced && error == net::ReadTimedOut) continue;
    // A return of 0 means the proxy closed; a negative one keeps the error Receive set.
    if (got <= 0) {
      if (got == 0) error = "Socks proxy closed the connection.";
      return false;
    }
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

// The text's bytes one by one: GCC 12's optimiser reads a range insert from a std::string into a short
// vector as an overread (a false warning), and these requests are a few hundred bytes at most.
void AppendText(Bytes& bytes, const std::string& text) {
  for (char c : text) bytes.push_back(static_cast<std::uint8_t>(c));
}

// Network byte order, high byte first: port 6667 gives 0x1A, 0x0B.
void AppendPort(Bytes& bytes, std::uint16_t port) {
  bytes.push_back(static_cast<std::uint8_t>(port >> 8));
  bytes.push_back(static_cast<std::uint8_t>(port & 0xFF));
}

// SOCKS 4 needs the target's address, which this side resolves; SOCKS 4a leaves the name to the proxy.
bool Socks4(SocksChannel& proxy, const SocksInfo& socks, const std::string& host, std::uint16_t port,
            std::string& error) {
  // Version 4 and command 1 (connect), then the port, the address, the user id and a NUL.
  Bytes request = {4, 1};
  AppendPort(request, port);
  std::uint8_t address[4] = {0, 0, 0, 1};
  if (socks.version == SocksVersion::Socks4 && !net::ResolveIPv4(host, address, error)) return false;
  request.insert(request.end(), address, address + 4);
  // SOCKS 4 knows only a user id, no password.
  if (socks.auth) AppendText(request, socks.user);
  request.push_back(0);
  if (socks.version == SocksVersion::Socks4a) {
    AppendText(request, host);
    request.push_back(0);
  }
  if (!proxy.send(request, error)) return false;
  // The reply is 8 bytes long; byte 1 is the status, and 90 means granted.
  std::uint8_t reply[8];
  if (!proxy.read(reply, sizeof reply, error)) return false;
  if (reply[1] != 90) {
    error = "Socks proxy refused the connection (code " + std::to_string(reply[1]) + ").";
    return false;
  }
  return true;
}

bool Socks5Login(SocksChannel& proxy, const SocksInfo& socks, std::string& error) {
  // Each length goes into one byte, so 255 is the most either field can hold.
  if (socks.user.size() > 255 || socks.pass.size() > 255) {
    error = "Socks user name or password too long.";
    return false;
  }
  // Subnegotiation version 1: the length-prefixed user name, then the length-prefixed password.
  Bytes login = {1, static_cast<std::uint8_t>(socks.user.size())};
  AppendText(login, socks.user);
  login.push_back(static_cast<std::uint8_t>(socks.pass.size()));
  AppendText(login, socks.pass);
  if (!proxy.send(login, error)) return false;
  std::uint8_t reply[2];
  if (!proxy.read(reply, sizeof reply, error)) return false;
  if (reply[1] != 0) {
    error = "Socks proxy refused the login.";
    return false;
  }
  return true;
}

bool Socks5(SocksChannel& proxy, const SocksInfo& socks, const std::string& host, std::uint16_t port,
            std::string& error) {
  if (host.size() > 255) {
    error = "Host name too long for the socks proxy.";
    return false;
  }
  // Version 5 and the offered methods: 0 (no login) alone, or 0 and 2 (user name and password)
  // when auth is set.
  const Bytes greeting = socks.auth ? Bytes{5, 2, 0, 2} : Bytes{5, 1, 0};
  if (!proxy.send(greeting, error)) return false;
  std::uint8_t choice[2];
  if (!proxy.read(choice, sizeof choice, error)) return false;
  // The proxy must choose an offered method; method 2 is accepted only when auth is set.
  if (choice[0] != 5 || (choice[1] != 0 && !(choice[1] == 2 && socks.auth))) {
    error = "Socks proxy accepts none of the offered login methods.";
    return false;
  }
  if (choice[1] == 2 && !Socks5Login(proxy, socks, error)) return false;

  // Connect request with address type 3, a length-prefixed name, so the proxy resolves the host.
  Bytes request = {5, 1, 0, 3, static_cast<std::uint8_t>(host.size())};
  AppendText(request, host);
  AppendPort(request, port);
  if (!proxy.send(request, error)) return false;
  std::uint8_t reply[4];
  if (!proxy.read(reply, sizeof reply, error)) return false;
  if (reply[0] != 5 || reply[1] != 0) {
    error = "Socks proxy refused the connection (code " + std::to_string(reply[1]) + ").";
    return false;
  }
  // The bound address that follows: IPv4, a name or IPv6, then the port.
  std::size_t rest = 0;
  // Only 4 reply bytes are read so far; the bound address and port must still be read off the
  // connection so they are not taken for IRC data.
  if (reply[3] == 1) {
    rest = 4 + 2;
  } else if (reply[3] == 4) {
    rest = 16 + 2;
  } else if (reply[3] == 3) {
    std::uint8_t length = 0;
    if (!proxy.read(&length, 1, error)) return false;
    rest = length + 2u;
  } else {
    error = "Socks proxy sent an unknown address type.";
    return false;
  }
  // 258 bytes cover the largest rest, a 255-byte name plus the 2-byte port.
  std::uint8_t skipped[258];
  return proxy.read(skipped, rest, error);
}

}  // namespace

bool SocksHandshake(SocksChannel& proxy, const SocksInfo& socks, const std::string& host, std::uint16_t port,
                    std::string& error) {
  return socks.version == SocksVersion::Socks5 ? Socks5(proxy, socks, host, port, error)
                                               : Socks4(proxy, socks, host, port, error);
}

SocksInfo SocksInfoFromSettings(const core::Settings& settings) {
  SocksInfo info;
  // Any other SocksType, e.g. 0 or 7, gives no proxy.
  switch (settings.SocksType) {
    case 1:
      info.version = SocksVersion::Socks4;
      break;
    case 2:
      info.version = SocksVersion::Socks4a;
      break;
    case 3:
      info.version = SocksVersion::Socks5;
      break;
    default:
      info.version = SocksVersion::None;
      break;
  }
  info.host = settings.SocksHost;
  info.port = static_cast<std::uint16_t>(settings.SocksPort);
  info.auth = settings.SocksAuth;
  info.user = settings.SocksUser;
  info.pass = settings.SocksPass;
  return info;
}

std::unique_ptr<net::TcpConnection> ConnectThrough(const SocksInfo& socks, const std::string& host, std::uint16_t port,
                                                   std::uint32_t timeoutMs, std::string& error,
                                                   const net::StopSignal* stop) {
  // No proxy: a plain connect with the same timeout and stop signal.
  if (socks.version == SocksVersion::None) return net::TcpConnection::Connect(host, port, timeoutMs, error, stop);
  auto proxy = net::TcpConnection::Connect(socks.host, socks.port, timeoutMs, error, stop);
  if (proxy == nullptr) return nullptr;
  // The lambdas capture proxy by reference; they are used only by the handshake below, before
  // proxy is returned.
  SocksChannel channel{[&](const std::vector<std::uint8_t>& bytes, std::string& sendError) {
                         return proxy->SendAll(bytes.data(), bytes.size(), sendError);
                       },
                       [&](std::uint8_t* buffer, std::size_t size, std::string& readError) {
                         return ReadExactly(*proxy, buffer, size, timeoutMs, readError, stop);
                       }};
  // On a failed handshake the proxy connection is destroyed here, and error holds the handshake's
  // text.
  if (!SocksHandshake(channel, socks, host, port, error)) return nullptr;
  return proxy;
}

}  // namespace irc
