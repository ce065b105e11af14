// The HTTP client against a real HTTP server process on loopback.
#include "online/http_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "platform/sockets.h"
#include "support/http_test_server.h"
#include "test_servers.h"

namespace online {
namespace {

using testing_support::HttpTestServer;

// Each test gets its own loopback server and client, so settings a test changes (readTimeoutMs,
// requestDeadlineMs, stopWhen, whileWaiting) never reach the next one.
class HttpClientTest : public ::testing::Test {
 protected:
  // The failure's text, or "" when the request succeeded.
  std::string Failure(const std::string& url) {
    // The body of a successful request is thrown away; callers only compare the failure text.
    try {
      client.Get(url);
    } catch (const HttpError& error) {
      return error.what();
    }
    return "";
  }

  HttpTestServer server;
  HttpClient client;
};

TEST_F(HttpClientTest, SendsAnHttp10GetWithTheFixedHeaders) {
  // "/echo" answers with the request head it received, so the test reads exactly what the client
  // sent.
  const std::string head = client.Get(server.url("/echo"));
  EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /echo HTTP/1.0");
  EXPECT_NE(head.find("\r\nUser-Agent: Mozilla/3.0 (compatible; Zandrovel)\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nAccept: text/html, */*\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nContent-Type: text/html\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos) << head;
  EXPECT_EQ(head.find("Cookie"), std::string::npos);
}

// A query arrives encoded already (MakeQuery): the client sends it as it stands, escaping only what would
// break the request line, so nothing is encoded twice.
TEST_F(HttpClientTest, QueryIsSentAsBuiltWithoutSecondEncoding) {
  struct Case {
    std::string query;
    const char* sent;
  };
  // MakeQuery already encodes each value, e.g. "x&y=%" becomes "x%26y%3D%25". The last two cases
  // are raw strings: "%20" and "," pass unchanged, while a bare space and the byte 0xE4 are
  // escaped to %20 and %E4 because they would break the request line.
  const Case cases[] = {
      {online::MakeQuery({{"tool", "Zandrovel"}, {"name", "a@b.c"}, {"pw", "x&y=%"}, {"ids", "111,222,333"}}),
       "tool=Zandrovel&name=a%40b.c&pw=x%26y%3D%25&ids=111%2C222%2C333"},
      {online::MakeQuery({{"game", "all"}, {"player", "Big Bob the 2nd"}}), "game=all&player=Big%20Bob%20the%202nd"},
      {online::MakeQuery({{"player", "\"<x>\"#%+\xe4"}}), "player=%22%3Cx%3E%22%23%25%2B%E4"},
      {"x=a%20b&y=1,2", "x=a%20b&y=1,2"},
      {"x=a b\xe4", "x=a%20b%E4"},
  };
  for (const Case& c : cases) {
    const std::string head = client.Get(server.url(std::string("/echo?") + c.query));
    EXPECT_EQ(head.substr(0, head.find("\r\n")), std::string("GET /echo?") + c.sent + " HTTP/1.0") << c.query;
  }
}

// "/moved/" answers with a redirect to the path without it, so "/moved/moved/echo?x=1" takes two
// hops and the query must survive both.
TEST_F(HttpClientTest, FollowsRedirectsAndServesTheBody) {
  server.Serve("zandrovel.txt", "1.3.041\r\n-\r\n");
  EXPECT_EQ(client.Get(server.url("/moved/zandrovel.txt")), "1.3.041\r\n-\r\n");
  EXPECT_EQ(client.Get(server.url("/moved/moved/echo?x=1")).substr(0, 20), "GET /echo?x=1 HTTP/1");
}

// The texts are compared whole, so any change of wording in the client breaks these expectations.
TEST_F(HttpClientTest, FailuresAreRaisedWithTheirText) {
  EXPECT_EQ(Failure(server.url("/status/404")), "HTTP/1.0 404 Not Found");
  EXPECT_EQ(Failure(server.url("/status/500")), "HTTP/1.0 500 Internal Server Error");
  EXPECT_EQ(Failure(server.url("/missing.txt")), "HTTP/1.0 404 Not Found");
  EXPECT_EQ(Failure(server.url("/cut")), "Connection closed gracefully.");
  EXPECT_EQ(Failure(server.url("/loop")), "Maximum number of redirects exceeded.");
  EXPECT_EQ(Failure("ftp://127.0.0.1/x"), "Unsupported protocol.");
  // An empty Content-Length value is not read as zero: the whole answer is rejected.
  server.Serve("empty-length.txt", "HTTP/1.0 200 OK\r\nContent-Length:\r\n\r\nthe body");
  EXPECT_EQ(Failure(server.url("/raw/empty-length.txt")), "Invalid response.");
}

// One first request plus one per followed redirect: if HttpMaxRedirects were 5, the server would
// log 6 "GET /loop" lines.
TEST_F(HttpClientTest, RedirectLoopIsBounded) {
  Failure(server.url("/loop"));
  const std::string requests = server.Requests();
  std::size_t count = 0;
  for (auto at = requests.find("GET /loop"); at != std::string::npos; at = requests.find("GET /loop", at + 1)) ++count;
  EXPECT_EQ(count, static_cast<std::size_t>(HttpMaxRedirects) + 1);
}

TEST_F(HttpClientTest, HeaderLinesEndingInABareLfAreRead) {
  struct Case {
    const char* name;
    const char* answer;
    const char* body;
  };
  // In "lf.txt", Content-Length 5 cuts "hello and more" to "hello". "lf-close.txt" has no length
  // and is read until close, keeping its inner CRLFs. "lf-redirect.txt" needs its Location header
  // read from an LF-only head.
  const Case cases[] = {
      {"lf.txt", "HTTP/1.0 200 OK\nContent-Type: text/plain\nContent-Length: 5\n\nhello and more", "hello"},
      {"lf-close.txt", "HTTP/1.0 200 OK\nServer: tiny\n\n1.3.041\r\n-\r\n", "1.3.041\r\n-\r\n"},
      {"mixed.txt", "HTTP/1.1 200 OK\r\nContent-Length: 2\nX-Other: y\r\n\nok", "ok"},
      {"lf-redirect.txt", "HTTP/1.0 302 Found\nLocation: /target.txt\n\n", "redirected"},
  };
  server.Serve("target.txt", "redirected");
  for (const Case& c : cases) {
    server.Serve(c.name, c.answer);
    EXPECT_EQ(client.Get(server.url(std::string("/raw/") + c.name)), c.body) << c.name;
  }
  server.Serve("lf-404.txt", "HTTP/1.0 404 Not Found\nContent-Length: 0\n\n");
  EXPECT_EQ(Failure(server.url("/raw/lf-404.txt")), "HTTP/1.0 404 Not Found");
}

// The error names the scheme as it was written, so "FTP" is not lowered to "ftp".
TEST_F(HttpClientTest, RedirectToAnotherSchemeFailsWithoutARequest) {
  const std::string self = server.address();
  const char* targets[] = {"ftp://", "FTP://", "gopher://", "file://"};
  const char* schemes[] = {"ftp", "FTP", "gopher", "file"};
  for (int i = 0; i < 4; ++i) {
    const std::string to = std::string(targets[i]) + self + "/echo";
    EXPECT_EQ(Failure(server.url("/redirect?to=" + to)),
              std::string("Redirect to an unsupported protocol (") + schemes[i] + ").")
        << to;
  }
  // Only the four redirecting requests reached the server: no target was taken for a path on it.
  std::istringstream requests(server.Requests());
  // Each line of the server's log is one request, so each line counted is a request that reached
  // the server.
  int count = 0;
  for (std::string line; std::getline(requests, line); ++count)
    EXPECT_EQ(line.rfind("GET /redirect?to=", 0), 0u) << line;
  EXPECT_EQ(count, 4);
}

TEST_F(HttpClientTest, AbsoluteHttpRedirectsAreFollowedToAnyHost) {
  server.Serve("zandrovel.txt", "1.3.041");
  HttpTestServer other;
  other.Serve("elsewhere.txt", "other host");
  const std::string port = std::to_string(server.port());
  struct Case {
    std::string to;
    const char* body;
  };
  const Case cases[] = {
      {other.url("/elsewhere.txt"), "other host"},
      {"HTTP://" + other.address() + "/elsewhere.txt", "other host"},
      {"http://localhost:" + port + "/zandrovel.txt", "1.3.041"},
      {"//" + other.address() + "/elsewhere.txt", "other host"},
      {"zandrovel.txt#part", "1.3.041"},
  };
  for (const Case& c : cases) EXPECT_EQ(client.Get(server.url("/redirect?to=" + c.to)), c.body) << c.to;
}

TEST_F(HttpClientTest, RefusedConnection) {
  // The assertion stops the test when FreePort returns 0.
  const std::uint16_t port = testing_support::FreePort();
  ASSERT_NE(port, 0u);
  EXPECT_EQ(Failure("http://127.0.0.1:" + std::to_string(port) + "/x"), "Connection refused.");
}

TEST_F(HttpClientTest, LargeBodyArrivesWhole) {
  std::string big(3 * 1024 * 1024, 'b');
  // Every 4096th byte carries its block's index (truncated to a char), so a lost or reordered
  // block changes the body, which all-'b' content would hide.
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  server.Serve("big.bin", big);
  EXPECT_EQ(client.Get(server.url("/big.bin")), big);
}

TEST_F(HttpClientTest, StalledServerTimesOutAfterTenSeconds) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Failure(server.url("/stall")), "Read timed out.");
  const auto waited = std::chrono::steady_clock::now() - start;
  // A lower bound 100 ms under the time-out allows for timer slack; the upper bound allows 4 s for
  // a slow machine.
  EXPECT_GE(waited, std::chrono::milliseconds(HttpReadTimeoutMs - 100));
  EXPECT_LT(waited, std::chrono::milliseconds(HttpReadTimeoutMs + 4000));
}

// A peer that accepts, answers with a head and then one byte now and then, each gap within the read
// time-out: only the request's deadline ends it.
TEST_F(HttpClientTest, DripFeedingPeerFailsAtTheRequestsDeadline) {
  std::string error;
  // Port 0 lets the system pick a free port, which is read back later with Port().
  auto listener = platform::net::TcpListener::Listen(0, true, error);
  ASSERT_NE(listener, nullptr) << error;
  std::atomic<bool> done{false};
  std::thread peer([&] {
    std::string ignored;
    auto connection = listener->Accept(10000, ignored);
    if (!connection) return;
    char buffer[4096];
    connection->Receive(buffer, sizeof buffer, 5000, ignored);
    connection->SendAll(std::string("HTTP/1.0 200 OK\r\n\r\n"), ignored);
    // One byte every 200 ms keeps each gap well under the 1000 ms read time-out, so only the 1500
    // ms request deadline can end the request.
    while (!done && connection->SendAll(std::string("x"), ignored))
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
  });
  client.readTimeoutMs = 1000;
  client.requestDeadlineMs = 1500;
  int waits = 0;
  client.whileWaiting = [&] { ++waits; };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Failure("http://127.0.0.1:" + std::to_string(listener->Port()) + "/list"), "Read timed out.");
  const auto took = std::chrono::steady_clock::now() - start;
  // Stops the drip loop once the client has given up, so the join below returns.
  done = true;
  peer.join();
  // Checked against 1400 ms, not against the 1000 ms read time-out: reaching 1400 shows the drip
  // kept resetting the read time-out and the deadline ended the request.
  EXPECT_GE(took, std::chrono::milliseconds(1400));
  EXPECT_LT(took, std::chrono::milliseconds(4000));
  // Over 1.5 s of waiting has to be cut into more than five slices, each one calling whileWaiting.
  EXPECT_GT(waits, 5) << "the waits are sliced and the thread's work runs between the slices";
}

TEST_F(HttpClientTest, TheDeadlineCoversEveryRedirect) {
  // The deadline runs from the first request: the quick first hop barely uses it, and the stalled
  // second hop gets only what is left of the 1200 ms.
  client.requestDeadlineMs = 1200;
  // The first hop answers at once; the second stalls, and the deadline left over from the first ends it.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Failure(server.url("/moved/stall")), "Read timed out.");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
}

// What stopWhen says is looked at between the slices of every wait: the request ends at once as stopped,
// not as a failure, and a stop before the request asks nothing.
TEST_F(HttpClientTest, StopWhenEndsARunningRequestAsStopped) {
  bool stop = false;
  int waits = 0;
  client.stopWhen = [&] { return stop; };
  client.whileWaiting = [&] {
    // The fifth slice sets the flag; the next check of stopWhen ends the request, so the count
    // stays exactly 5.
    if (++waits == 5) stop = true;  // a close arrives while the request waits
  };
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(client.Get(server.url("/stall")), HttpStopped);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000));
  EXPECT_EQ(waits, 5);

  // While stop is still true, a new Get must throw HttpStopped before sending anything, so the
  // server's log stays unchanged.
  const std::string before = server.Requests();
  EXPECT_THROW(client.Get(server.url("/echo")), HttpStopped);
  EXPECT_EQ(server.Requests(), before) << "a request after the stop never goes out";
  // Clearing the flag makes the same client usable again.
  stop = false;
  EXPECT_EQ(client.Get(server.url("/echo")).substr(0, 14), "GET /echo HTTP");
}

TEST_F(HttpClientTest, CloseFromAnotherThreadRaisesStopped) {
  std::string kind;
  std::atomic<bool> waiting{false};
  // Set on the first wait slice, showing the request is already waiting for the stalled answer.
  client.whileWaiting = [&] { waiting = true; };
  std::thread request([&] {
    try {
      client.Get(server.url("/stall"));
      kind = "answer";
    } catch (const HttpStopped&) {
      kind = "stopped";
    } catch (const HttpError& error) {
      kind = error.what();
    }
  });
  // The close comes once the request waits for the answer, however long it took to get there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!waiting && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const auto closedAt = std::chrono::steady_clock::now();
  // Called from this thread while the request thread is blocked in Get; it must make that request
  // end as HttpStopped within 2 s.
  client.Close();
  request.join();
  EXPECT_TRUE(waiting.load());
  EXPECT_LT(std::chrono::steady_clock::now() - closedAt, std::chrono::milliseconds(2000));
  // The other outcomes are kept apart so the assertion shows what happened instead: "answer", or
  // the HttpError's text.
  EXPECT_EQ(kind, "stopped");
}

}  // namespace
}  // namespace online
