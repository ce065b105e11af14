// Folder online: web services: HTTP client, GameTiger, banned-list download, update check and signatures, browse menu.
//
// HTTP, the main window's one HTTP client: HTTP/1.0 GET over the platform's TCP connections, through the
// platform's TLS for https, redirects followed (never from https down to http), no cookies, a 10 s read
// time-out. A failure (no connection, time-out, error status, a body cut
// short) is raised as HttpError whose text the callers put into their log lines. Error texts never hold the
// requested address, which may carry a password.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "online/http_response.h"

namespace platform::net {
class TcpConnection;
}

namespace online {

inline constexpr const char* HttpUserAgent = "Mozilla/3.0 (compatible; Zandrovel)";
inline constexpr std::uint32_t HttpReadTimeoutMs = 10000;
inline constexpr int HttpMaxRedirects = 15;

class HttpClient {
 public:
  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The whole body of a successful GET of an absolute "http://" or "https://" address. Redirects are
  // followed to any host, from http to https too; one from https to http, or to another scheme, fails
  // before anything more is requested. A certificate that does not hold fails the request.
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
