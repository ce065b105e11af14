#include "online/http_client.h"

#include <cctype>
#include <cstdlib>
#include <string_view>

#include "core/text.h"
#include "platform/sockets.h"

namespace online {
namespace {

constexpr std::size_t kMaxHeaderBytes = 64 * 1024;

struct Url {
  std::string host;
  std::uint16_t port = 80;
  std::string path;  // path and query, starting with "/"
};

Url ParseUrl(const std::string& text) {
  const std::string scheme = "http://";
  if (!core::StartsWith(text, scheme)) throw HttpError("Unsupported protocol.");
  const std::string rest = text.substr(scheme.size());
  const auto slash = rest.find_first_of("/?");
  const std::string authority = rest.substr(0, slash);
  Url url;
  url.path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (url.path[0] == '?') url.path = "/" + url.path;
  const auto colon = authority.rfind(':');
  url.host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    unsigned long number = 0;
    for (char c : port) {
      if (!std::isdigit(static_cast<unsigned char>(c)) || number > 65535) throw HttpError("Invalid port.");
      number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (port.empty() || number == 0 || number > 65535) throw HttpError("Invalid port.");
    url.port = static_cast<std::uint16_t>(number);
  }
  if (url.host.empty()) throw HttpError("Host not found.");
  return url;
}

// The path with its query part encoded.
std::string RequestTarget(const std::string& path) {
  const auto question = path.find('?');
  if (question == std::string::npos) return path;
  return path.substr(0, question + 1) + EncodeQuery(path.substr(question + 1));
}

// Resolves a Location header against the address it came from.
std::string Resolve(const Url& base, const std::string& location) {
  if (core::StartsWith(location, "http://")) return location;
  const std::string origin = "http://" + base.host + ":" + std::to_string(base.port);
  if (!location.empty() && location[0] == '/') return origin + location;
  const auto lastSlash = base.path.substr(0, base.path.find('?')).rfind('/');
  return origin + base.path.substr(0, lastSlash + 1) + location;
}

std::string TrimBlanks(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string EncodeQuery(const std::string& query) {
  static const char* hex = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char c : query) {
    // Letters, digits and the characters that a query may hold as they are; '+' and '%' are encoded
    // because a server would read them as a blank and as the start of an escape.
    const bool plain =
        std::isalnum(c) || std::string_view("-._~!$&'()*,;=:@/?").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain && c < 0x80) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += hex[c >> 4];
      encoded += hex[c & 15];
    }
  }
  return encoded;
}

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
    current = Resolve(ParseUrl(current), location);
  }
}

std::string HttpClient::GetOnce(const std::string& address, std::string& location) {
  const Url url = ParseUrl(address);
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
  std::string data;
  std::size_t headerEnd = std::string::npos;
  long long contentLength = -1;
  int status = 0;
  std::string statusLine;
  char buffer[16384];
  for (;;) {
    if (headerEnd != std::string::npos && contentLength >= 0 &&
        data.size() - headerEnd >= static_cast<unsigned long long>(contentLength))
      break;
    const long got = connection->Receive(buffer, sizeof buffer, readTimeoutMs, error);
    if (got < 0) throw HttpError(error);
    if (got == 0) {
      if (headerEnd == std::string::npos) throw HttpError(error);
      if (contentLength >= 0) throw HttpError(error);  // the body was cut short
      break;
    }
    data.append(buffer, static_cast<std::size_t>(got));
    if (headerEnd == std::string::npos) {
      const auto end = data.find("\r\n\r\n");
      if (end == std::string::npos) {
        if (data.size() > kMaxHeaderBytes) throw HttpError("Response header too large.");
        continue;
      }
      headerEnd = end + 4;
      // Status line and the two headers the client needs.
      std::size_t lineStart = 0;
      for (std::size_t lineEnd; (lineEnd = data.find("\r\n", lineStart)) < end + 2; lineStart = lineEnd + 2) {
        const std::string line = data.substr(lineStart, lineEnd - lineStart);
        if (lineStart == 0) {
          statusLine = line;
          if (!core::StartsWith(line, "HTTP/") || line.size() < 12) throw HttpError("Invalid response.");
          status = std::atoi(line.substr(9, 3).c_str());
          continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string name = core::LowerCase(TrimBlanks(line.substr(0, colon)));
        const std::string value = TrimBlanks(line.substr(colon + 1));
        if (name == "content-length") {
          contentLength = 0;
          for (char c : value) {
            if (!std::isdigit(static_cast<unsigned char>(c))) throw HttpError("Invalid response.");
            contentLength = contentLength * 10 + (c - '0');
            if (contentLength > static_cast<long long>(HttpMaxBodyBytes)) throw HttpError("Response too large.");
          }
        } else if (name == "location") {
          location = value;
        }
      }
    }
    if (data.size() - headerEnd > HttpMaxBodyBytes) throw HttpError("Response too large.");
  }

  const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
  if (redirect && !location.empty()) return "";
  location.clear();
  if (status < 200 || status > 299) throw HttpError(statusLine);
  data.erase(0, headerEnd);
  if (contentLength >= 0) data.resize(static_cast<std::size_t>(contentLength));
  return data;
}

}  // namespace online
