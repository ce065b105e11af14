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
#include <utility>
#include <vector>

namespace online {

// Its text may come from a peer (a status line, a TLS reason, a host name): it is kept as console text of
// at most core::PeerTextMax bytes, fit for the log pane and the game as it stands.
// An answer's headers in their order, names in lower case, values as sent (blanks around them trimmed).
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The value of the first header of that name (lower case), or "".
std::string HeaderValue(const HttpHeaders& headers, std::string_view name);

class HttpError : public std::runtime_error {
 public:
  explicit HttpError(const std::string& text);
  // A server's error answer: its status line as the text, its status code and headers kept for callers
  // that tell one refusal from another (a 429's Retry-After).
  HttpError(const std::string& text, int status, HttpHeaders headers = {});

  // The HTTP status of an error answer; 0 for every other failure.
  int status() const { return status_; }
  const HttpHeaders& headers() const { return headers_; }

 private:
  int status_ = 0;
  HttpHeaders headers_;
};

// An answer larger than the request allows (its announced length, or what arrived): refused before more
// of it is read.
class HttpTooLarge : public HttpError {
 public:
  HttpTooLarge();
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

// The request target of a path and query as the client sends it: every blank, control byte and non-ASCII
// byte as %XX, so that no address can break the request line. Nothing else is encoded: a query is built
// encoded already (MakeQuery), and an escape in an address the player set stays as it is.
std::string RequestTarget(const std::string& path);

struct QueryParameter {
  std::string name;
  std::string value;
};

// "name=value&name=value" with every name and value percent-encoded: only letters, digits and "-._~" stand
// as they are, so that no value (an id, a password, a typed name) can add a parameter or end the query.
std::string MakeQuery(const std::vector<QueryParameter>& parameters);
std::string EncodeQueryValue(std::string_view value);

struct HttpResponseHead {
  int status = 0;
  std::string statusLine;
  long long contentLength = -1;  // -1: the body ends with the connection
  std::string location;
  HttpHeaders headers;

  bool IsRedirect() const;
};

// One answer as its bytes arrive. Header lines may end in CR LF or in a bare LF.
class HttpResponseReader {
 public:
  // A body beyond maxBody bytes (announced or arriving) is refused as HttpTooLarge.
  explicit HttpResponseReader(std::size_t maxBody = HttpMaxBodyBytes) : maxBody_(maxBody) {}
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
  std::size_t maxBody_;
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
