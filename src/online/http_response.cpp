/*
 * Checks and frames what the HTTP client exchanges with servers. ParseHttpUrl and ResolveRedirect
 * turn addresses and Location values into absolute http or https addresses, and RequestTarget and
 * MakeQuery escape what goes on the request line. HttpResponseReader collects the received bytes
 * and parses the head once FindHeadEnd finds its end. It then counts body bytes against the
 * announced length and the body limit. Every refusal is raised as HttpError or HttpTooLarge.
 */
#include "online/http_response.h"

#include <cctype>

#include "core/text.h"

namespace online {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The unsigned char casts keep bytes above 0x7F from reaching tolower as negative values. Texts of
// different lengths are unequal at once.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The scheme of an absolute address ("http" of "http://..."), or "" for a reference without one: letters
// first, then letters, digits, '+', '-' and '.', up to the colon.
std::string_view SchemeOf(std::string_view address) {
  if (address.empty() || !std::isalpha(static_cast<unsigned char>(address[0]))) return {};
  for (std::size_t i = 1; i < address.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(address[i]);
    if (c == ':') return address.substr(0, i);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
  }
  return {};
}

bool IsUnsafeInTarget(unsigned char c) { return c <= 0x20 || c >= 0x7F; }

// The two digits are the high and low four bits, in uppercase hex, so 0x20 becomes "%20".
void AppendEscaped(std::string& out, unsigned char c) {
  static const char* hex = "0123456789ABCDEF";
  out += '%';
  out += hex[c >> 4];
  out += hex[c & 15];
}

}  // namespace

HttpError::HttpError(const std::string& text) : std::runtime_error(core::PeerText(text)) {}

HttpError::HttpError(const std::string& text, int status, HttpHeaders headers)
    : std::runtime_error(core::PeerText(text)), status_(status), headers_(std::move(headers)) {}

HttpTooLarge::HttpTooLarge() : HttpError("Response too large.") {}

std::string HeaderValue(const HttpHeaders& headers, std::string_view name) {
  for (const auto& [key, value] : headers)
    if (key == name) return value;
  return "";
}

HttpUrl ParseHttpUrl(const std::string& text) {
  const std::string_view scheme = SchemeOf(text);
  const bool secure = EqualsNoCase(scheme, "https");
  if ((!secure && !EqualsNoCase(scheme, "http")) || text.compare(scheme.size(), 3, "://") != 0)
    throw HttpError("Unsupported protocol.");
  const std::string rest = text.substr(scheme.size() + 3);
  const auto slash = rest.find_first_of("/?");
  const std::string authority = rest.substr(0, slash);
  HttpUrl url;
  url.secure = secure;
  url.port = url.DefaultPort();
  url.path = slash == std::string::npos ? "/" : rest.substr(slash);
  if (url.path[0] == '?') url.path = "/" + url.path;
  const auto colon = authority.rfind(':');
  url.host = authority.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    unsigned long number = 0;
    for (char c : port) {
      // The number is checked before each new digit, which keeps the sum from overflowing on a
      // long digit string. "65536" passes the loop and is refused below, as are an empty port and
      // "0".
      if (!std::isdigit(static_cast<unsigned char>(c)) || number > 65535) throw HttpError("Invalid port.");
      number = number * 10 + static_cast<unsigned long>(c - '0');
    }
    if (port.empty() || number == 0 || number > 65535) throw HttpError("Invalid port.");
    url.port = static_cast<std::uint16_t>(number);
  }
  // A host name never holds a blank or a control byte; one from a redirect must not reach the Host line.
  bool plain = !url.host.empty();
  for (unsigned char c : url.host) plain = plain && !IsUnsafeInTarget(c);
  if (!plain) throw HttpError("Host not found.");
  return url;
}

std::string FormatHttpUrl(const HttpUrl& url) {
  std::string text = (url.secure ? "https://" : "http://") + url.host;
  if (url.port != url.DefaultPort()) text += ":" + std::to_string(url.port);
  return text + url.path;
}

std::string ResolveRedirect(const HttpUrl& base, const std::string& location) {
  // The fragment is cut first, so "/a#top" resolves like "/a".
  const std::string target = location.substr(0, location.find('#'));
  const std::string_view scheme = SchemeOf(target);
  const char* baseScheme = base.secure ? "https" : "http";
  if (!scheme.empty()) {
    const bool secure = EqualsNoCase(scheme, "https");
    if (!secure && !EqualsNoCase(scheme, "http"))
      throw HttpError("Redirect to an unsupported protocol (" + std::string(scheme) + ").");
    // TLS once asked for is never given up for a plain connection.
    if (base.secure && !secure) throw HttpError(HttpsDowngradeRefused);
    return (secure ? "https" : "http") + target.substr(scheme.size());
  }
  if (target.compare(0, 2, "//") == 0) return baseScheme + (":" + target);
  const std::string origin = std::string(baseScheme) + "://" + base.host + ":" + std::to_string(base.port);
  if (!target.empty() && target[0] == '/') return origin + target;
  const std::string basePath = base.path.substr(0, base.path.find('?'));
  if (target.empty()) return origin + base.path;
  if (target[0] == '?') return origin + basePath + target;
  // A relative path replaces the last segment of the base path, and the base's query is dropped.
  // With base "/dir/page?q", "x.html" gives origin + "/dir/x.html". An empty target keeps
  // "/dir/page?q", and "?y" gives "/dir/page?y".
  return origin + basePath.substr(0, basePath.rfind('/') + 1) + target;
}

std::string EncodeQueryValue(std::string_view value) {
  std::string encoded;
  for (unsigned char c : value) {
    // Every other byte is escaped, so "a b&c" becomes "a%20b%26c".
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                            c == '.' || c == '_' || c == '~';
    if (unreserved) {
      encoded += static_cast<char>(c);
    } else {
      AppendEscaped(encoded, c);
    }
  }
  return encoded;
}

std::string MakeQuery(const std::vector<QueryParameter>& parameters) {
  std::string query;
  for (const QueryParameter& parameter : parameters) {
    if (!query.empty()) query += '&';
    query += EncodeQueryValue(parameter.name) + "=" + EncodeQueryValue(parameter.value);
  }
  return query;
}

std::string RequestTarget(const std::string& path) {
  std::string target;
  for (unsigned char c : path) {
    if (IsUnsafeInTarget(c)) {
      AppendEscaped(target, c);
    } else {
      target += static_cast<char>(c);
    }
  }
  return target;
}

bool HttpResponseHead::IsRedirect() const {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::size_t FindHeadEnd(std::string_view data, std::size_t from) {
  // A '\n' followed by '\n' or by "\r\n" is the empty line, so CR LF, bare LF and mixed line ends
  // all match. For "HTTP/1.0 200 OK\r\n\r\nbody", the first '\n' is at 16 and bytes 17 and 18 are
  // "\r\n". The function returns 19, where the body starts.
  for (std::size_t at = data.find('\n', from); at != std::string_view::npos; at = data.find('\n', at + 1)) {
    if (at + 1 < data.size() && data[at + 1] == '\n') return at + 2;
    if (at + 2 < data.size() && data[at + 1] == '\r' && data[at + 2] == '\n') return at + 3;
  }
  return std::string_view::npos;
}

HttpResponseHead ParseResponseHead(std::string_view head) {
  HttpResponseHead result;
  std::size_t lineStart = 0;
  bool first = true;
  while (lineStart < head.size()) {
    std::size_t lineEnd = head.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = head.size();
    std::string_view line = head.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (first) {
      first = false;
      // "HTTP/1.0 200 OK": the status code is the three digits after the version.
      if (line.substr(0, 5) != "HTTP/" || line.size() < 12) throw HttpError("Invalid response.");
      const std::string_view code = line.substr(9, 3);
      for (char c : code)
        if (!std::isdigit(static_cast<unsigned char>(c))) throw HttpError("Invalid response.");
      result.status = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
      result.statusLine = std::string(line);
      continue;
    }
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = TrimBlanks(line.substr(0, colon));
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    if (EqualsNoCase(name, "content-length")) {
      // An empty length is no length: reading it as 0 would drop the body without a word.
      if (value.empty()) throw HttpError("Invalid response.");
      long long length = 0;
      for (char c : value) {
        if (!std::isdigit(static_cast<unsigned char>(c))) throw HttpError("Invalid response.");
        // The limit is checked after each digit, before the next multiply, so a long digit string
        // raises HttpTooLarge instead of overflowing. A later Content-Length replaces an earlier
        // one.
        length = length * 10 + (c - '0');
        if (length > static_cast<long long>(HttpMaxBodyBytes)) throw HttpTooLarge();
      }
      result.contentLength = length;
    } else if (EqualsNoCase(name, "location")) {
      result.location = std::string(value);
    }
    // Every header, these two included, is also kept under its lower-case name for HeaderValue.
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    result.headers.emplace_back(std::move(lower), std::string(value));
  }
  if (first) throw HttpError("Invalid response.");
  return result;
}

bool HttpResponseReader::Add(const char* bytes, std::size_t size) {
  // The end of the head may straddle two pieces: look again from a little before the new bytes.
  const std::size_t from = data_.size() >= 2 ? data_.size() - 2 : 0;
  data_.append(bytes, size);
  if (headEnd_ == std::string::npos) {
    const std::size_t end = FindHeadEnd(data_, from);
    if (end == std::string::npos) {
      // Until the empty line arrives every byte received is head, so this stops a server that
      // never ends its head.
      if (data_.size() > HttpMaxHeadBytes) throw HttpError("Response header too large.");
      return false;
    }
    head_ = ParseResponseHead(std::string_view(data_).substr(0, end));
    headEnd_ = end;
    if (head_.contentLength > static_cast<long long>(maxBody_)) throw HttpTooLarge();
  }
  // A 304 or 204 never has a body: the head ends the answer, whatever follows or however the peer closes.
  if (head_.status == 304 || head_.status == 204) {
    head_.contentLength = 0;
    return true;
  }
  const std::size_t body = data_.size() - headEnd_;
  if (body > maxBody_) throw HttpTooLarge();
  // With contentLength -1 this stays false. An answer without a length therefore ends only when
  // the connection closes and Closed is called.
  return head_.contentLength >= 0 && body >= static_cast<unsigned long long>(head_.contentLength);
}

void HttpResponseReader::Closed(const std::string& closeText) {
  if (headEnd_ == std::string::npos) throw HttpError(closeText);
  if (head_.contentLength >= 0 && data_.size() - headEnd_ < static_cast<unsigned long long>(head_.contentLength))
    throw HttpError(closeText);  // the body was cut short
}

std::string HttpResponseReader::TakeBody() {
  // With no complete head everything is erased and the body is empty. Bytes past an announced
  // length are dropped. Setting headEnd_ to 0 keeps HeadComplete true for the buffer, which now
  // holds only the body.
  data_.erase(0, headEnd_ == std::string::npos ? data_.size() : headEnd_);
  if (head_.contentLength >= 0 && data_.size() > static_cast<unsigned long long>(head_.contentLength))
    data_.resize(static_cast<std::size_t>(head_.contentLength));
  headEnd_ = 0;
  return std::move(data_);
}

}  // namespace online
