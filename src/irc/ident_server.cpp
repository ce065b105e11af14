#include "irc/ident_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <system_error>

namespace irc {
namespace net = platform::net;

namespace {

constexpr std::size_t kMaxQuery = 1000;

std::optional<long> PortNumber(const std::string& text) {
  std::size_t start = text.find_first_not_of(" \t");
  std::size_t end = text.find_last_not_of(" \t\r");
  if (start == std::string::npos) return std::nullopt;
  const std::string digits = text.substr(start, end - start + 1);
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  for (char c : digits)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  const long value = std::stol(digits);
  if (value < 1 || value > 65535) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> IdentAnswer(const std::string& query) {
  const auto comma = query.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto server = PortNumber(query.substr(0, comma));
  const auto client = PortNumber(query.substr(comma + 1));
  if (!server || !client) return std::nullopt;
  return std::to_string(*server) + ", " + std::to_string(*client) + " : USERID : UNIX : ZV";
}

std::optional<std::string> IdentReply(const std::string& received) {
  const auto end = received.find('\n');
  if (end == std::string::npos) return std::nullopt;
  const std::string query = received.substr(0, end);
  if (const auto answer = IdentAnswer(query)) return *answer + "\r\n";
  return query.substr(0, query.find_last_not_of('\r') + 1) + " : ERROR : INVALID-PORT\r\n";
}

IdentServer::~IdentServer() { Stop(); }

bool IdentServer::Start(std::uint16_t port, bool loopbackOnly, std::string& error) {
  Stop();
  listener_ = net::TcpListener::Listen(port, loopbackOnly, error);
  if (listener_ == nullptr) return false;
  stopping_ = false;
  try {
    acceptor_ = std::thread([this] { AcceptLoop(); });
  } catch (const std::system_error&) {
    listener_.reset();
    error = "Could not start the Ident server thread.";
    return false;
  }
  return true;
}

std::uint16_t IdentServer::Port() const { return listener_ ? listener_->Port() : 0; }

std::size_t IdentServer::ConnectionThreads() {
  std::lock_guard<std::mutex> lock(mutex_);
  return workers_.size();
}

void IdentServer::Stop() {
  stopping_ = true;
  // Ends the acceptor's wait at once; only the acceptor itself uses the listener otherwise.
  if (listener_) listener_->Stop();
  if (acceptor_.joinable()) acceptor_.join();
  listener_.reset();
  // The acceptor is gone: nobody else touches the workers now.
  std::vector<Worker> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.connection->Shutdown();
  for (auto& worker : workers) worker.thread.join();
}

void IdentServer::JoinFinished(bool evictOldest) {
  std::vector<Worker> finished;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The oldest connection makes room when every thread is busy: a flood of silent connections then
    // only pushes out its own members, and a real query, which comes at once, is still read.
    if (evictOldest && !workers_.empty()) workers_.front().connection->Shutdown();
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (*it->done) {
        finished.push_back(std::move(*it));
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& worker : finished) worker.thread.join();
}

void IdentServer::AcceptLoop() {
  while (!stopping_) {
    std::string error;
    // Short waits, so that Stop is noticed; the listener is closed only after this thread has ended.
    std::shared_ptr<net::TcpConnection> connection = listener_->Accept(200, error);
    JoinFinished(false);
    if (connection == nullptr) continue;
    // All threads busy: end the oldest connection and wait for its thread (it notices the shutdown at once).
    while (!stopping_ && ConnectionThreads() >= MaxIdentConnections) {
      JoinFinished(true);
      if (ConnectionThreads() >= MaxIdentConnections) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      workers_.push_back(Worker{std::thread([this, connection, done] {
                                  Answer(*connection);
                                  *done = true;
                                }),
                                connection, done});
    } catch (const std::system_error&) {
      // No thread to be had: this query goes unanswered, the server goes on.
      connection->Shutdown();
    }
  }
}

void IdentServer::Answer(net::TcpConnection& connection) {
  std::string query;
  std::string error;
  char buffer[256];
  // The query may come in pieces; all of it must arrive within the time-out.
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(queryTimeoutMs);
  while (query.find('\n') == std::string::npos && query.size() < kMaxQuery && !stopping_) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    const long got =
        connection.Receive(buffer, sizeof buffer, static_cast<std::uint32_t>(std::min<long long>(200, left)), error);
    if (got == 0 || (got < 0 && error != net::ReadTimedOut)) break;
    if (got > 0) query.append(buffer, static_cast<std::size_t>(got));
  }
  if (const auto reply = IdentReply(query)) connection.SendAll(*reply, error);
  connection.Shutdown();
}

}  // namespace irc
