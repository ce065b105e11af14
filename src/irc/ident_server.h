// The Ident server (RFC 1413) that some IRC servers ask while a client registers: it answers each query
// "{serverPort} , {clientPort}" with "{serverPort}, {clientPort} : USERID : UNIX : ZV". Queries are
// answered on threads of their own, which only write the answer to their connection.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sockets.h"

namespace irc {

// The answer line to a query line, without the line end; nothing when the query is not two port numbers.
std::optional<std::string> IdentAnswer(const std::string& query);

class IdentServer {
 public:
  IdentServer() = default;
  ~IdentServer();
  IdentServer(const IdentServer&) = delete;
  IdentServer& operator=(const IdentServer&) = delete;

  // Listens on the port (0 picks a free one); false with error set when the port cannot be had.
  bool Start(std::uint16_t port, bool loopbackOnly, std::string& error);
  void Stop();
  bool Active() const { return listener_ != nullptr; }
  std::uint16_t Port() const;

  std::uint32_t queryTimeoutMs = 60000;  // how long a connection may take to send its query

 private:
  void AcceptLoop();
  void Answer(std::shared_ptr<platform::net::TcpConnection> connection);

  std::unique_ptr<platform::net::TcpListener> listener_;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<std::weak_ptr<platform::net::TcpConnection>> open_;
};

}  // namespace irc
