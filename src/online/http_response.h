// What the HTTP client reads from servers, apart from the socket: the addresses it may request and the
// targets of redirects, and the answer itself (status line, the headers the client needs, the body framed
// by Content-Length or by the end of the connection). Everything a server sends is checked here; failures
// are raised as HttpError, whose text never holds an address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace online {

class HttpError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // A server's error answer: its status line as the text, its status code kept for callers that tell
  // one refusal from another.
  HttpError(const std::string& text, int status) : std::runtime_error(text), status_(status) {}

  // The HTTP status of an error answer; 0 for every other failure.
  int status() const { return status_; }

 private:
  int status_ = 0;
};

// A body held in memory is refused beyond this size, so that a broken server cannot exhaust memory.
inline constexpr std::size_t HttpMaxBodyBytes = 64u * 1024u * 1024u;
// So is a response head beyond this size.
inline constexpr std::size_t HttpMaxHeadBytes = 64u * 1024u;

struct HttpUrl {
  bool secure = false;  // https: the bytes go through TLS
  std::string host;
  std::uint16_t port = 80;
  std::string path;  // path and query, starting with "/"

  // The default port of the scheme (80 or 443).
  std::uint16_t DefaultPort() const { return secure ? 443 : 80; }
};

// The text of a redirect from https to plain http, which is never followed.
inline constexpr const char* HttpsDowngradeRefused = "Redirect from https to http refused.";

// An absolute "http://" or "https://" address (the scheme in any case), "host[:port][/path][?query]";
// another scheme is "Unsupported protocol.".
HttpUrl ParseHttpUrl(const std::string& text);

// The address again, with the scheme in lower case and the port only when it is not the scheme's default.
std::string FormatHttpUrl(const HttpUrl& url);

// The absolute address a Location header points to, from the address that answered with it: an absolute
// "http://" or "https://" address, a "//host/path", an absolute path, a query or a relative path. A
// fragment is dropped. Another scheme ("ftp:" ...) cannot be followed and is raised as an error, and so is
// a step down from an https address to a plain http one.
std::string ResolveRedirect(const HttpUrl& base, const std::string& location);

// The request target of a path: the query part percent-encoded as the client sends it, and in the path
// every blank, control byte and non-ASCII byte as %XX, so that no address can break the request line.
std::string RequestTarget(const std::string& path);

// The query part percent-encoded as the client sends it: characters that may not stand in a URL query
// become %XX; the query's own structure (& = , : / ? and the like) stays.
std::string EncodeQuery(const std::string& query);

struct HttpResponseHead {
  int status = 0;
  std::string statusLine;
  long long contentLength = -1;  // -1: the body ends with the connection
  std::string location;

  bool IsRedirect() const;
};

// One answer as its bytes arrive. Header lines may end in CR LF or in a bare LF.
class HttpResponseReader {
 public:
  // Takes the next bytes received; true once the answer is complete, which only an announced length tells.
  bool Add(const char* bytes, std::size_t size);
  // The server closed the connection with closeText: the end of a body without a length, or an answer cut
  // short, which is raised with closeText.
  void Closed(const std::string& closeText);

  bool HeadComplete() const { return headEnd_ != std::string::npos; }
  const HttpResponseHead& Head() const { return head_; }
  // The body; call once, after the answer is complete.
  std::string TakeBody();

 private:
  std::string data_;
  std::size_t headEnd_ = std::string::npos;
  HttpResponseHead head_;
};

// Where the head of an answer ends: just after the empty line, searching from the given offset; npos
// while the empty line has not arrived.
std::size_t FindHeadEnd(std::string_view data, std::size_t from = 0);

// The status line and the headers of a complete head.
HttpResponseHead ParseResponseHead(std::string_view head);

}  // namespace online
