// The Ident server (RFC 1413) that some IRC servers ask while a client registers: it answers each query
// "{serverPort} , {clientPort}" with "{serverPort}, {clientPort} : USERID : UNIX : ZV". Queries are
// answered on threads of their own, which only write the answer to their connection. Anyone who can reach
// the port can connect: at most MaxIdentConnections threads run, and when all are busy the oldest
// connection makes room for the new one.
#pragma once

#include <atomic>
#include <cstddef>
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

// What the server sends back for the bytes received, with its line end: the answer, or the query line with
// " : ERROR : INVALID-PORT"; nothing while no complete line has arrived.
std::optional<std::string> IdentReply(const std::string& received);

// Connection threads running at the same time, at most.
inline constexpr std::size_t MaxIdentConnections = 4;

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
  // Connection threads started and not yet joined.
  std::size_t ConnectionThreads();

  std::uint32_t queryTimeoutMs = 60000;  // how long a connection may take to send its query

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<platform::net::TcpConnection> connection;
    std::shared_ptr<std::atomic<bool>> done;
  };

  void AcceptLoop();
  // Joins the threads whose connection has ended; first ends the oldest connection when asked to.
  void JoinFinished(bool evictOldest);
  void Answer(platform::net::TcpConnection& connection);

  std::unique_ptr<platform::net::TcpListener> listener_;
  std::thread acceptor_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::vector<Worker> workers_;  // oldest first
};

}  // namespace irc
