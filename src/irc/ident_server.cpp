#include "irc/ident_server.h"

#include <algorithm>
#include <cctype>
#include <chrono>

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

IdentServer::~IdentServer() { Stop(); }

bool IdentServer::Start(std::uint16_t port, bool loopbackOnly, std::string& error) {
  Stop();
  listener_ = net::TcpListener::Listen(port, loopbackOnly, error);
  if (listener_ == nullptr) return false;
  stopping_ = false;
  acceptor_ = std::thread([this] { AcceptLoop(); });
  return true;
}

std::uint16_t IdentServer::Port() const { return listener_ ? listener_->Port() : 0; }

void IdentServer::Stop() {
  stopping_ = true;
  if (acceptor_.joinable()) acceptor_.join();
  listener_.reset();
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& weak : open_)
      if (auto connection = weak.lock()) connection->Shutdown();
    open_.clear();
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

void IdentServer::AcceptLoop() {
  while (!stopping_) {
    std::string error;
    // Short waits, so that Stop is noticed; the listener is closed only after this thread has ended.
    std::shared_ptr<net::TcpConnection> connection = listener_->Accept(200, error);
    if (connection == nullptr) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    open_.push_back(connection);
    workers_.emplace_back([this, connection] { Answer(connection); });
  }
}

void IdentServer::Answer(std::shared_ptr<net::TcpConnection> connection) {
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
        connection->Receive(buffer, sizeof buffer, static_cast<std::uint32_t>(std::min<long long>(200, left)), error);
    if (got == 0 || (got < 0 && error != net::ReadTimedOut)) break;
    if (got > 0) query.append(buffer, static_cast<std::size_t>(got));
  }
  const auto end = query.find('\n');
  if (end != std::string::npos) {
    const auto answer = IdentAnswer(query.substr(0, end));
    if (answer) {
      connection->SendAll(*answer + "\r\n", error);
    } else {
      connection->SendAll(query.substr(0, query.find_last_not_of("\r\n", end) + 1) + " : ERROR : INVALID-PORT\r\n",
                          error);
    }
  }
  connection->Shutdown();
}

}  // namespace irc
