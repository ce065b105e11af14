#include "online/http_client.h"

#include "platform/sockets.h"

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

  const std::string hostHeader = url.port == 80 ? url.host : url.host + ":" + std::to_string(url.port);
  const std::string request = "GET " + RequestTarget(url.path) + " HTTP/1.0\r\nHost: " + hostHeader +
                              "\r\nContent-Type: text/html\r\nAccept: text/html, */*\r\nUser-Agent: " + HttpUserAgent +
                              "\r\n\r\n";
  if (!connection->SendAll(request, error)) throw HttpError(error);

  // Everything up to the end of the body: HTTP/1.0 ends it by closing the connection unless a length is given.
  HttpResponseReader reader;
  char buffer[16384];
  for (bool complete = false; !complete;) {
    const long got = connection->Receive(buffer, sizeof buffer, readTimeoutMs, error);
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
  if (head.status < 200 || head.status > 299) throw HttpError(head.statusLine);
  return reader.TakeBody();
}

}  // namespace online
