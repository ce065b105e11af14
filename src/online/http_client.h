// Folder online: web services: HTTP client, GameTiger, banned-list download, update check and signatures, browse menu.
//
// HTTP, the main window's one HTTP client: HTTP/1.0 GET over the platform's TCP connections, through the
// platform's TLS for https, redirects followed (never from https down to http), no cookies, a 10 s read
// time-out for each wait and a deadline for the whole request. A failure (no connection, time-out, error
// status, a body cut short) is raised as HttpError whose text the callers put into their log lines; a
// request that a stop ended is raised as HttpStopped, which callers pass over in silence. Error texts never
// hold the requested address, which may carry a password.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "online/http_response.h"

namespace platform::net {
class StopSignal;
class TcpConnection;
}  // namespace platform::net

namespace online {

inline constexpr const char* HttpUserAgent = "Mozilla/3.0 (compatible; Zandrovel)";
inline constexpr std::uint32_t HttpReadTimeoutMs = 10000;
// The whole of one request, redirects included: a peer that sends a byte now and then cannot hold the
// requesting thread for ever.
inline constexpr std::uint32_t HttpRequestDeadlineMs = 60000;
// The whole of the update's download, the one large file.
inline constexpr std::uint32_t HttpDownloadDeadlineMs = 600000;
inline constexpr int HttpMaxRedirects = 15;
// The failure of an answer whose end is the connection's close when that close may be anyone's: over
// https without TLS's close_notify.
inline constexpr const char* HttpAnswerCut = "Connection closed before the answer was complete.";

// A request that a stop ended (the program closes): no answer and no failure to report.
class HttpStopped : public HttpError {
 public:
  HttpStopped();
};

// A GET with what a conditional or bounded request needs.
struct HttpRequest {
  std::string url;
  HttpHeaders headers;  // sent after the client's own ("If-None-Match", "If-Modified-Since" ...)
  std::size_t maxBodyBytes = HttpMaxBodyBytes;
  std::uint32_t deadlineMs = HttpRequestDeadlineMs;
};

struct HttpAnswer {
  int status = 0;  // 2xx, or 304 (not modified: no body)
  HttpHeaders headers;
  std::string body;
};

// The -debug line of a failed TLS handshake's reason (window thread only).
void DebugTlsDetail(const std::string& detail);

class HttpClient {
 public:
  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // The whole body of a successful GET of an absolute "http://" or "https://" address, within
  // requestDeadlineMs. Redirects are followed to any host, from http to https too; one from https to http,
  // or to another scheme, fails before anything more is requested. A certificate that does not hold fails
  // the request.
  std::string Get(const std::string& url);
  // The same within the given deadline for the whole request (HttpDownloadDeadlineMs for a large file).
  std::string Get(const std::string& url, std::uint32_t deadlineMs);
  // The answer of a GET with the request's headers and limits: a 2xx with its body, or a 304. A body over
  // the limit is raised as HttpTooLarge; every other status as HttpError with its headers.
  HttpAnswer Request(const HttpRequest& request);
  // Ends the request in progress, if any, at once: it raises HttpStopped. Safe from another thread.
  void Close();

  std::uint32_t readTimeoutMs = HttpReadTimeoutMs;
  std::uint32_t requestDeadlineMs = HttpRequestDeadlineMs;
  // Run on the requesting thread at least every platform::net::WaitPumpSliceMs while a request waits for
  // the network (the window thread takes what others send it there, a close among them).
  std::function<void()> whileWaiting;
  // Asked before a request and after each slice of its waits: true ends the request as stopped.
  std::function<bool()> stopWhen;
  // Given the system's reason of a failed TLS handshake (a failed call and its status), on the requesting
  // thread. By default it becomes a -debug line of the log pane, which only the window thread may write: a
  // client of another thread sets its own.
  std::function<void(const std::string&)> onTlsDetail = DebugTlsDetail;

 private:
  enum class Ending { None, Stopped, Deadline };
  HttpAnswer GetOnce(const HttpRequest& request, const std::string& url, std::string& location,
                     std::uint32_t deadlineMs);
  // Ends the running request's waits, for the reason given (the first reason holds).
  void End(Ending why);
  // Raises the failure of a wait as what ended it: a stop, the deadline, or the wait's own error.
  [[noreturn]] void Fail(const std::string& error);

  std::mutex mutex_;
  platform::net::StopSignal* stop_ = nullptr;     // the stop of the running request
  platform::net::TcpConnection* open_ = nullptr;  // its connection
  Ending ending_ = Ending::None;
};

// The one client of the main window: a request ends as stopped once the program closes.
HttpClient& HTTP();

}  // namespace online
