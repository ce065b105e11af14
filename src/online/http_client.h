// Folder online: web services: HTTP client, GameTiger, banned-list download, update check and signatures, browse menu.
//
// HTTP, the main window's one HTTP client: HTTP/1.0 GET over the platform's TCP connections, redirects
// followed, no cookies, a 10 s read time-out. A failure (no connection, time-out, error status, a body cut
// short) is raised as HttpError whose text the callers put into their log lines. Error texts never hold the
// requested address, which may carry a password.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace platform::net {
class TcpConnection;
}

namespace online {

class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* HttpUserAgent = "Mozilla/3.0 (compatible; Zandrovel)";
inline constexpr std::uint32_t HttpReadTimeoutMs = 10000;
inline constexpr int HttpMaxRedirects = 15;
// A body held in memory is refused beyond this size, so that a broken server cannot exhaust memory.
inline constexpr std::size_t HttpMaxBodyBytes = 64u * 1024u * 1024u;

// The query part percent-encoded as the client sends it: characters that may not stand in a URL query
// become %XX; the query's own structure (& = , : / ? and the like) stays.
std::string EncodeQuery(const std::string& query);

class HttpClient {
 public:
  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The whole body of a successful GET of an absolute "http://" address.
  std::string Get(const std::string& url);
  // Closes the connection of a request in progress, if any; errors are ignored.
  void Close();

  std::uint32_t readTimeoutMs = HttpReadTimeoutMs;

 private:
  std::string GetOnce(const std::string& url, std::string& location);

  std::mutex mutex_;
  platform::net::TcpConnection* open_ = nullptr;  // the connection of the running request
};

// The one client of the main window.
HttpClient& HTTP();

}  // namespace online
