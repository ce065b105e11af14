// The HTTP client's reading of answers and redirect targets, apart from the socket.
#include "online/http_response.h"

#include <gtest/gtest.h>

#include <cstring>

namespace online {
namespace {

// Turns a thrown HttpError into "error: " text, so results and failures fit in one table. The
// default base has an explicit port, a directory and a query, so each relative form shows which of
// these parts it keeps.
std::string Resolved(const std::string& location,
                     const std::string& base = "http://svc.example:1040/dir/page.php?a=1") {
  try {
    return ResolveRedirect(ParseHttpUrl(base), location);
  } catch (const HttpError& error) {
    return std::string("error: ") + error.what();
  }
}

// The scheme is matched in any case and written in lower case. "//" keeps the base's scheme. "/"
// keeps host and port. A bare name replaces the last path segment after "/dir/". "?" keeps the
// path. A fragment is dropped. An empty location gives the base back unchanged. An unsupported
// scheme is named as written.
TEST(ResolveRedirectTest, EveryFormOfLocation) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://other.example/x?y=1", "http://other.example/x?y=1"},
      {"HTTP://other.example:81/x", "http://other.example:81/x"},
      {"//other.example:8080/x", "http://other.example:8080/x"},
      {"/root.txt", "http://svc.example:1040/root.txt"},
      {"next.php?b=2", "http://svc.example:1040/dir/next.php?b=2"},
      {"?b=2", "http://svc.example:1040/dir/page.php?b=2"},
      {"next.php#part", "http://svc.example:1040/dir/next.php"},
      {"", "http://svc.example:1040/dir/page.php?a=1"},
      {"https://svc.example/dir/page.php", "https://svc.example/dir/page.php"},
      {"HTTPS://svc.example:8443/x", "https://svc.example:8443/x"},
      {"Ftp://svc.example/file", "error: Redirect to an unsupported protocol (Ftp)."},
      {"mailto:someone@svc.example", "error: Redirect to an unsupported protocol (mailto)."},
  };
  for (const auto& [location, target] : cases) EXPECT_EQ(Resolved(location), target) << location;
}

// Relative targets keep the base's port written out, so ":443" appears although the base had none.
// Any http target is refused, whatever its case or port.
TEST(ResolveRedirectTest, FromHttpsEveryTargetStaysOnHttps) {
  const std::string base = "https://svc.example/dir/page.php";
  const std::pair<const char*, const char*> cases[] = {
      {"https://other.example/x", "https://other.example/x"},
      {"//other.example/x", "https://other.example/x"},
      {"/root.txt", "https://svc.example:443/root.txt"},
      {"next.php", "https://svc.example:443/dir/next.php"},
      {"http://svc.example/dir/page.php", "error: Redirect from https to http refused."},
      {"HTTP://other.example:80/x", "error: Redirect from https to http refused."},
      {"ftp://svc.example/x", "error: Redirect to an unsupported protocol (ftp)."},
  };
  for (const auto& [location, target] : cases) EXPECT_EQ(Resolved(location, base), target) << location;
}

// A missing path becomes "/". The default port is 443 for https and 80 for http. FormatHttpUrl
// leaves out a port only when it is the scheme's default.
TEST(ParseHttpUrlTest, HttpsAddressesAndTheirDefaultPort) {
  struct Case {
    const char* address;
    bool secure;
    const char* host;
    int port;
    const char* path;
    const char* formatted;
  };
  const Case cases[] = {
      {"https://example.org/bans/banned.cfg", true, "example.org", 443, "/bans/banned.cfg",
       "https://example.org/bans/banned.cfg"},
      {"HTTPS://example.org:8443", true, "example.org", 8443, "/", "https://example.org:8443/"},
      {"https://example.org:443/x?y=1", true, "example.org", 443, "/x?y=1", "https://example.org/x?y=1"},
      {"http://example.org:80/x", false, "example.org", 80, "/x", "http://example.org/x"},
      {"http://example.org:1040", false, "example.org", 1040, "/", "http://example.org:1040/"},
  };
  for (const Case& c : cases) {
    const HttpUrl url = ParseHttpUrl(c.address);
    EXPECT_EQ(url.secure, c.secure) << c.address;
    EXPECT_EQ(url.host, c.host) << c.address;
    EXPECT_EQ(url.port, c.port) << c.address;
    EXPECT_EQ(url.path, c.path) << c.address;
    EXPECT_EQ(FormatHttpUrl(url), c.formatted) << c.address;
  }
}

TEST(ParseHttpUrlTest, AddressesTheClientCanRequest) {
  // "Http" in mixed case is accepted, and a query right after the port gets a "/" in front of it.
  const HttpUrl url = ParseHttpUrl("Http://127.0.0.1:8080?x=1");
  EXPECT_EQ(url.host, "127.0.0.1");
  EXPECT_EQ(url.port, 8080);
  EXPECT_EQ(url.path, "/?x=1");
  // The scheme must be followed by "//". A port of 0, one over 65535, or an empty one is invalid.
  // A host holding a space or a carriage return is refused the same way as an empty host.
  const std::pair<const char*, const char*> failures[] = {
      {"httpx://host/", "Unsupported protocol."}, {"host/path", "Unsupported protocol."},
      {"https:/host/", "Unsupported protocol."},  {"https://host:0/", "Invalid port."},
      {"https:///x", "Host not found."},          {"http:/host/", "Unsupported protocol."},
      {"http://host:0/", "Invalid port."},        {"http://host:99999/", "Invalid port."},
      {"http://host:/", "Invalid port."},         {"http:///path", "Host not found."},
      {"http://a b/", "Host not found."},         {"http://a\rX-Other/", "Host not found."},
  };
  for (const auto& [address, message] : failures) {
    try {
      ParseHttpUrl(address);
      // Reached only when ParseHttpUrl threw nothing.
      ADD_FAILURE() << address;
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), message) << address;
    }
  }
}

// Letters, digits and "-._~" stay as they are. Every other byte becomes %XX in upper-case hex, "%"
// itself included, so "1+1%2" gives "1%2B1%252". The five-byte case is built with its length so
// that its NUL byte is kept.
TEST(QueryTest, EveryValueIsEncodedOnItsOwn) {
  const std::pair<std::string, const char*> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"a&b=c", "a%26b%3Dc"},
      {"1+1%2", "1%2B1%252"},
      {"x#frag", "x%23frag"},
      {"1,2,3", "1%2C2%2C3"},
      {"[U:1:5]", "%5BU%3A1%3A5%5D"},
      {"a b/?@!$'()*;\"<>\\", "a%20b%2F%3F%40%21%24%27%28%29%2A%3B%22%3C%3E%5C"},
      {std::string("\r\n\0\x7f\xe4", 5), "%0D%0A%00%7F%E4"},
      {"", ""},
  };
  for (const auto& [value, encoded] : cases) EXPECT_EQ(EncodeQueryValue(value), encoded) << value;
  // MakeQuery joins name=value pairs with "&" in the given order and encodes only the values. An
  // empty value keeps its "=", and an empty list gives "".
  EXPECT_EQ(MakeQuery({{"key", "k&x=1"}, {"steamids", "1,2"}, {"empty", ""}}), "key=k%26x%3D1&steamids=1%2C2&empty=");
  EXPECT_EQ(MakeQuery({}), "");
}

// A peer's text (here a status line) reaches the log pane and the game as console text of at most 200
// bytes, never cut inside a UTF-8 letter.
TEST(HttpErrorTest, TextsFromPeersAreConsoleTextAndCut) {
  // Quotes, CR, LF and ESC are removed, and the text is cut to 200 bytes: "HTTP/1.0 500 Oops[2J"
  // is 20 bytes, leaving 180 x's. status() returns the code passed as the second argument.
  const HttpError status("HTTP/1.0 500 \"Oops\"\r\n\x1b[2J" + std::string(70000, 'x'), 500);
  EXPECT_EQ(status.status(), 500);
  EXPECT_EQ(std::string(status.what()), "HTTP/1.0 500 Oops[2J" + std::string(200 - 20, 'x'));
  std::string letters;
  for (int i = 0; i < 150; ++i) letters += "\xD0\x98";  // 300 bytes of two-byte letters
  const HttpError cut("x" + letters);
  // A cut at 200 bytes would end at byte 199 of the letters, inside a two-byte letter, so the cut
  // falls back to 198 and the text is 199 bytes long.
  EXPECT_EQ(std::string(cut.what()), "x" + letters.substr(0, 198));
  EXPECT_EQ(std::string(HttpError("Host not found.").what()), "Host not found.");
}

// A 304 has no body: its head ends the answer, and its headers are kept (names in lower case).
TEST(HttpResponseReaderTest, NotModifiedEndsWithItsHead) {
  HttpResponseReader reader;
  const std::string answer = "HTTP/1.1 304 Not Modified\r\nETag: \"abc\"\r\nLast-Modified: Tue, 01 Dec 2026 10:00:00 GMT\r\n\r\n";
  // Add returns true once the answer is complete. A 304 is complete at its head, without any
  // Content-Length.
  EXPECT_TRUE(reader.Add(answer.data(), answer.size()));
  EXPECT_EQ(reader.Head().status, 304);
  EXPECT_EQ(HeaderValue(reader.Head().headers, "etag"), "\"abc\"");
  EXPECT_EQ(HeaderValue(reader.Head().headers, "last-modified"), "Tue, 01 Dec 2026 10:00:00 GMT");
  EXPECT_EQ(reader.TakeBody(), "");
}

TEST(HttpResponseReaderTest, BodyOverTheRequestsLimitIsRefused) {
  // The constructor's argument is the body limit. An announced length of 11 against a limit of 10
  // is refused as soon as the head is read.
  HttpResponseReader announced(10);
  const std::string head = "HTTP/1.0 200 OK\r\nContent-Length: 11\r\n\r\n";
  EXPECT_THROW(announced.Add(head.data(), head.size()), HttpTooLarge);
  HttpResponseReader unframed(10);
  const std::string answer = "HTTP/1.0 200 OK\r\n\r\n0123456789";
  // Without Content-Length the body runs until the connection closes. Ten bytes fit, Add reports
  // the answer incomplete, and the eleventh byte throws.
  EXPECT_FALSE(unframed.Add(answer.data(), answer.size()));
  EXPECT_THROW(unframed.Add("x", 1), HttpTooLarge);
}

TEST(RequestTargetTest, NothingBreaksTheRequestLine) {
  // Only bytes that would break the request line are encoded: space, CR, LF, DEL and bytes above
  // 0x7F. The characters ",", "&", "=", "?", ":" and existing %XX escapes stay as they are.
  EXPECT_EQ(RequestTarget("/dbrequest.php?ids=1,2&name=a b"), "/dbrequest.php?ids=1,2&name=a%20b");
  EXPECT_EQ(RequestTarget("/q?ids=1%2C2&pw=%25x%26"), "/q?ids=1%2C2&pw=%25x%26") << "encoded once, not twice";
  EXPECT_EQ(RequestTarget("/a b/\r\nX: y\x7f\xe4"), "/a%20b/%0D%0AX:%20y%7F%E4");
}

TEST(HttpResponseReaderTest, HeadEndsAtAnEmptyLineInEitherLineEnd) {
  // FindHeadEnd returns the offset where the body starts. The 17-byte status line plus "\r\n"
  // gives 19, and the mixed line ends give 18. A head with no empty line gives npos.
  const std::pair<const char*, std::size_t> cases[] = {
      {"HTTP/1.0 200 OK\r\n\r\nbody", 19},
      {"HTTP/1.0 200 OK\n\nbody", 17},
      {"HTTP/1.0 200 OK\r\n\nbody", 18},
      {"HTTP/1.0 200 OK\n\r\nbody", 18},
      {"HTTP/1.0 200 OK\r\nbody", std::string::npos},
  };
  for (const auto& [answer, end] : cases) EXPECT_EQ(FindHeadEnd(answer), end) << answer;
}

TEST(HttpResponseReaderTest, PiecesOfEverySizeGiveTheSameAnswer) {
  // The head mixes "\n" and "\r\n". Content-Length 4 means "extra" is not part of the body. Each
  // piece size from 1 byte to the whole answer must give the same result.
  const std::string answer = "HTTP/1.0 200 OK\nContent-Length: 4\r\nLocation: /x\n\r\nbodyextra";
  for (std::size_t piece = 1; piece <= answer.size(); ++piece) {
    HttpResponseReader reader;
    bool complete = false;
    // Feeding stops at the first Add that reports the answer complete.
    for (std::size_t at = 0; at < answer.size() && !complete; at += piece)
      complete = reader.Add(answer.data() + at, std::min(piece, answer.size() - at));
    ASSERT_TRUE(complete) << piece;
    EXPECT_EQ(reader.Head().status, 200);
    EXPECT_EQ(reader.Head().statusLine, "HTTP/1.0 200 OK");
    EXPECT_EQ(reader.Head().location, "/x");
    EXPECT_EQ(reader.TakeBody(), "body") << piece;
  }
}

TEST(HttpResponseReaderTest, BrokenAnswersAreErrors) {
  // The status code must be digits, and a status line must be there. Content-Length must be a
  // single non-negative decimal number, so empty, blank, text or split values are invalid. An
  // oversized length exceeds the reader's default limit.
  const std::pair<const char*, const char*> cases[] = {
      {"HTTP/1.0 20x OK\r\n\r\n", "Invalid response."},
      {"<html>\n\n", "Invalid response."},
      {"HTTP/1.0 200 OK\nContent-Length: -1\n\n", "Invalid response."},
      {"HTTP/1.0 200 OK\nContent-Length:\n\nthe body", "Invalid response."},
      {"HTTP/1.0 200 OK\nContent-Length:   \r\n\r\nthe body", "Invalid response."},
      {"HTTP/1.0 200 OK\nContent-Length: ten\n\nthe body", "Invalid response."},
      {"HTTP/1.0 200 OK\nContent-Length: 1 0\n\nthe body", "Invalid response."},
      {"HTTP/1.0 200 OK\nContent-Length: 99999999999\n\n", "Response too large."},
      {"HTTP/1.0 200 OK\nContent-Length: 10\n\nshort", "Connection closed gracefully."},
      {"HTTP/1.0 200 OK\n", "Connection closed gracefully."},
  };
  for (const auto& [answer, message] : cases) {
    HttpResponseReader reader;
    try {
      // An incomplete answer is reported through Closed, which throws the given text; a short body
      // or an unended head both fail this way.
      if (!reader.Add(answer, std::strlen(answer))) reader.Closed("Connection closed gracefully.");
      ADD_FAILURE() << answer;
    } catch (const HttpError& error) {
      EXPECT_STREQ(error.what(), message) << answer;
    }
  }
}

}  // namespace
}  // namespace online
