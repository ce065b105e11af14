#include "online/http_client.h"

#include <chrono>

#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/sockets.h"
#include "platform/tls.h"

namespace online {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

HttpStopped::HttpStopped() : HttpError(platform::net::Stopped) {}

void DebugTlsDetail(const std::string& detail) {
  if (!core::Closing()) core::DebugLine(detail);
}

HttpClient& HTTP() {
  static HttpClient client;
  static const bool stopsOnClose = [] {
    client.stopWhen = [] { return core::Closing(); };
    return true;
  }();
  (void)stopsOnClose;
  return client;
}

void HttpClient::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_ == nullptr) return;
  if (ending_ == Ending::None) ending_ = Ending::Stopped;
  stop_->Trigger();
  if (open_ != nullptr) open_->Shutdown();
}

void HttpClient::End(Ending why) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (stop_ == nullptr) return;
  if (ending_ == Ending::None) ending_ = why;
  stop_->Trigger();
  if (open_ != nullptr) open_->Stop();
}

void HttpClient::Fail(const std::string& error) {
  Ending why;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    why = ending_;
  }
  if (why == Ending::Stopped) throw HttpStopped();
  if (why == Ending::Deadline) throw HttpError(platform::net::ReadTimedOut);
  throw HttpError(error);
}

std::string HttpClient::Get(const std::string& url) { return Get(url, requestDeadlineMs); }

std::string HttpClient::Get(const std::string& url, std::uint32_t deadlineMs) {
  HttpRequest request;
  request.url = url;
  request.deadlineMs = deadlineMs;
  return Request(request).body;
}

HttpAnswer HttpClient::Request(const HttpRequest& request) {
  const std::uint32_t deadlineMs = request.deadlineMs;
  if (stopWhen && stopWhen()) throw HttpStopped();
  platform::net::StopSignal stop;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Work done while a request waits must not start another on the same client.
    if (stop_ != nullptr) throw HttpError("Another request is running.");
    stop_ = &stop;
    ending_ = Ending::None;
  }
  struct Forget {
    HttpClient* client;
    ~Forget() {
      std::lock_guard<std::mutex> lock(client->mutex_);
      client->stop_ = nullptr;
      client->open_ = nullptr;
    }
  } forget{this};
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(deadlineMs);
  // Every wait of the request is sliced: between the slices the thread does its work, and a stop or the
  // deadline ends the wait.
  platform::net::WaitPump pump([this, deadline] {
    if (whileWaiting) whileWaiting();
    if (stopWhen && stopWhen()) {
      End(Ending::Stopped);
    } else if (Clock::now() >= deadline) {
      End(Ending::Deadline);
    }
  });

  std::string current = request.url;
  for (int redirects = 0;; ++redirects) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) End(Ending::Deadline);
    std::string location;
    HttpAnswer answer = GetOnce(request, current, location, static_cast<std::uint32_t>(left > 0 ? left : 0));
    if (location.empty()) return answer;
    if (redirects >= HttpMaxRedirects) throw HttpError("Maximum number of redirects exceeded.");
    current = ResolveRedirect(ParseHttpUrl(current), location);
  }
}

HttpAnswer HttpClient::GetOnce(const HttpRequest& asked, const std::string& address, std::string& location,
                               std::uint32_t leftMs) {
  const HttpUrl url = ParseHttpUrl(address);
  // No single wait outlasts the request's deadline.
  const std::uint32_t waitMs = readTimeoutMs < leftMs ? readTimeoutMs : leftMs;
  std::string error;
  platform::net::StopSignal* stop;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop = stop_;
  }
  if (stop->Triggered()) Fail(platform::net::Stopped);
  auto connection = platform::net::TcpConnection::Connect(url.host, url.port, waitMs, error, stop);
  if (!connection) Fail(error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = connection.get();
    // A stop that came between the connect and now.
    if (ending_ != Ending::None) connection->Stop();
  }
  struct Forget {
    HttpClient* client;
    ~Forget() {
      std::lock_guard<std::mutex> lock(client->mutex_);
      client->open_ = nullptr;
    }
  } forget{this};

  // https: the same bytes, through TLS on the same connection, so that a Close ends its waits as well.
  std::unique_ptr<platform::net::TlsStream> tls;
  if (url.secure) {
    std::string detail;
    tls = platform::net::TlsStream::Start(*connection, url.host, waitMs, error, &detail);
    if (!tls) {
      // The system's reason (a failed call and its status) tells apart failures that read the same.
      if (!detail.empty() && onTlsDetail) onTlsDetail(core::PeerText(detail));
      Fail(error);
    }
  }
  const auto send = [&](const std::string& bytes) {
    return tls ? tls->SendAll(bytes, error) : connection->SendAll(bytes, error);
  };
  const auto receive = [&](char* buffer, std::size_t size) {
    return tls ? tls->Receive(buffer, size, waitMs, error) : connection->Receive(buffer, size, waitMs, error);
  };

  const std::string hostHeader = url.port == url.DefaultPort() ? url.host : url.host + ":" + std::to_string(url.port);
  std::string request = "GET " + RequestTarget(url.path) + " HTTP/1.0\r\nHost: " + hostHeader +
                        "\r\nContent-Type: text/html\r\nAccept: text/html, */*\r\nUser-Agent: " + HttpUserAgent + "\r\n";
  for (const auto& [name, value] : asked.headers) {
    // A value that came from a peer (a validator) must not break the request into another header.
    if (value.find_first_of("\r\n") != std::string::npos) continue;
    request += name + ": " + value + "\r\n";
  }
  request += "\r\n";
  if (!send(request)) Fail(error);

  // Everything up to the end of the body: HTTP/1.0 ends it by closing the connection unless a length is given.
  HttpResponseReader reader(asked.maxBodyBytes);
  char buffer[16384];
  for (bool complete = false; !complete;) {
    const long got = receive(buffer, sizeof buffer);
    if (got < 0) Fail(error);
    if (got == 0) {
      // Over https only TLS's own close ends an answer for sure: a bare TCP close can come from anyone on
      // the path, after any record.
      if (tls && !tls->EndedWithCloseNotify() && reader.HeadComplete() && reader.Head().contentLength < 0)
        throw HttpError(HttpAnswerCut);
      reader.Closed(error);
      break;
    }
    complete = reader.Add(buffer, static_cast<std::size_t>(got));
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ending_ == Ending::Stopped) throw HttpStopped();
  }

  const HttpResponseHead& head = reader.Head();
  if (head.IsRedirect() && !head.location.empty()) {
    location = head.location;
    return {};
  }
  if (head.status == 304) return {304, head.headers, ""};
  if (head.status < 200 || head.status > 299) throw HttpError(head.statusLine, head.status, head.headers);
  HttpAnswer answer{head.status, head.headers, ""};
  answer.body = reader.TakeBody();
  return answer;
}

}  // namespace online
