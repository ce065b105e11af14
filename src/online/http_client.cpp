#include "online/http_client.h"

#include "platform/sockets.h"
#include "platform/tls.h"

namespace online {

HttpClient& HTTP() {
  static HttpClient client;
  return client;
}

void HttpClient::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (open_ != nullptr) open_->Shutdown();
}

std::string HttpClient::Get(const std::string& url) {
  std::string current = url;
  for (int redirects = 0;; ++redirects) {
    std::string location;
    std::string body = GetOnce(current, location);
    if (location.empty()) return body;
    if (redirects >= HttpMaxRedirects) throw HttpError("Maximum number of redirects exceeded.");
    current = ResolveRedirect(ParseHttpUrl(current), location);
  }
}

std::string HttpClient::GetOnce(const std::string& address, std::string& location) {
  const HttpUrl url = ParseHttpUrl(address);
  std::string error;
  auto connection = platform::net::TcpConnection::Connect(url.host, url.port, readTimeoutMs, error);
  if (!connection) throw HttpError(error);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = connection.get();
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
    tls = platform::net::TlsStream::Start(*connection, url.host, readTimeoutMs, error);
    if (!tls) throw HttpError(error);
  }
  const auto send = [&](const std::string& bytes) {
    return tls ? tls->SendAll(bytes, error) : connection->SendAll(bytes, error);
  };
  const auto receive = [&](char* buffer, std::size_t size) {
    return tls ? tls->Receive(buffer, size, readTimeoutMs, error)
               : connection->Receive(buffer, size, readTimeoutMs, error);
  };

  const std::string hostHeader = url.port == url.DefaultPort() ? url.host : url.host + ":" + std::to_string(url.port);
  const std::string request = "GET " + RequestTarget(url.path) + " HTTP/1.0\r\nHost: " + hostHeader +
                              "\r\nContent-Type: text/html\r\nAccept: text/html, */*\r\nUser-Agent: " + HttpUserAgent +
                              "\r\n\r\n";
  if (!send(request)) throw HttpError(error);

  // Everything up to the end of the body: HTTP/1.0 ends it by closing the connection unless a length is given.
  HttpResponseReader reader;
  char buffer[16384];
  for (bool complete = false; !complete;) {
    const long got = receive(buffer, sizeof buffer);
    if (got < 0) throw HttpError(error);
    if (got == 0) {
      reader.Closed(error);
      break;
    }
    complete = reader.Add(buffer, static_cast<std::size_t>(got));
  }

  const HttpResponseHead& head = reader.Head();
  if (head.IsRedirect() && !head.location.empty()) {
    location = head.location;
    return "";
  }
  if (head.status < 200 || head.status > 299) throw HttpError(head.statusLine, head.status);
  return reader.TakeBody();
}

}  // namespace online
