// A man in the middle on loopback for one client of a TLS 1.2 server: it passes the client's bytes on as
// they come and the server's records back whole, and after the server's keepDataRecords-th record of
// application data it cuts both connections, as anyone on the path can; -1 passes everything up to the
// server's close. Header-only on the platform's sockets, so that the native tests and the ones under Wine
// share it.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/sockets.h"

namespace testing_support {

class CuttingProxy {
 public:
  // keepDataRecords for a proxy that passes every record but the server's last one after the client's
  // request (its close_notify, in whatever record type it travels): the record held back when the server
  // closes, or when it sends nothing more for a second (a server that waits for the client's own
  // close_notify before it closes). The request is out once the client has sent two records of
  // application data (with TLS 1.3 its Finished travels as one).
  static constexpr int kAllButTheLast = -2;

  CuttingProxy(std::uint16_t serverPort, int keepDataRecords) : keep_(keepDataRecords) {
    std::string error;
    listener_ = platform::net::TcpListener::Listen(0, true, error);
    if (listener_) thread_ = std::thread([this, serverPort] { Run(serverPort); });
  }
  ~CuttingProxy() {
    if (thread_.joinable()) thread_.join();
  }
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  std::uint16_t port() const { return listener_ ? listener_->Port() : 0; }

 private:
  static constexpr unsigned char kApplicationData = 23;

  void Run(std::uint16_t serverPort) {
    std::string error;
    auto client = listener_->Accept(15000, error);
    if (!client) return;
    auto server = platform::net::TcpConnection::Connect("127.0.0.1", serverPort, 5000, error);
    if (!server) {
      client->Shutdown();
      return;
    }
    std::atomic<bool> done{false};
    std::atomic<int> clientDataRecords{0};
    std::thread upstream([&] {
      char buffer[16384];
      std::string failure, seen;
      while (!done) {
        const long got = client->Receive(buffer, sizeof buffer, 100, failure);
        if (got < 0 && failure == platform::net::ReadTimedOut) continue;
        if (got <= 0 || !server->SendAll(buffer, static_cast<std::size_t>(got), failure)) break;
        seen.append(buffer, static_cast<std::size_t>(got));
        while (seen.size() >= 5) {
          const std::size_t length =
              5 + (static_cast<unsigned char>(seen[3]) << 8 | static_cast<unsigned char>(seen[4]));
          if (seen.size() < length) break;
          if (static_cast<unsigned char>(seen[0]) == kApplicationData) ++clientDataRecords;
          seen.erase(0, length);
        }
      }
    });
    std::string pending;
    std::string held;  // kAllButTheLast: the latest record, passed on once another follows
    char buffer[16384];
    int dataRecords = 0;
    for (bool cut = false; !cut;) {
      const bool holding = keep_ == kAllButTheLast && !held.empty();
      const long got = server->Receive(buffer, sizeof buffer, holding ? 1000 : 15000, error);
      if (got <= 0) break;
      pending.append(buffer, static_cast<std::size_t>(got));
      // Whole records only: type, version, two bytes of length, then the record.
      while (!cut && pending.size() >= 5) {
        const std::size_t length =
            5 + (static_cast<unsigned char>(pending[3]) << 8 | static_cast<unsigned char>(pending[4]));
        if (pending.size() < length) break;
        const bool data = static_cast<unsigned char>(pending[0]) == kApplicationData;
        if (keep_ == kAllButTheLast && clientDataRecords >= 2) {
          if (!held.empty() && !client->SendAll(held, error)) cut = true;
          held = pending.substr(0, length);
          pending.erase(0, length);
          continue;
        }
        if (!client->SendAll(pending.data(), length, error)) cut = true;
        pending.erase(0, length);
        if (data && keep_ >= 0 && ++dataRecords >= keep_) cut = true;
      }
    }
    done = true;
    client->Shutdown();
    server->Shutdown();
    upstream.join();
  }

  int keep_;
  std::unique_ptr<platform::net::TcpListener> listener_;
  std::thread thread_;
};

}  // namespace testing_support
