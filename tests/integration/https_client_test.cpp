// The HTTP client over TLS against a real https server on loopback, with certificates of the test's own
// authority: a good one, and each kind that must be refused before a request goes out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/options.h"
#include "core/system.h"
#include "online/http_client.h"
#include "platform/sockets.h"
#include "platform/tls.h"
#include "support/cutting_proxy.h"
#include "support/fakes/fake_log_pane.h"
#include "support/http_test_server.h"
#include "support/refusing_tls_peer.h"
#include "support/test_authority.h"

namespace online {
namespace {

using testing_support::HttpTestServer;
using testing_support::TestAuthority;
namespace tls_errors = platform::net::tls_errors;

class HttpsClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { authority = new TestAuthority; }
  static void TearDownTestSuite() {
    delete authority;
    authority = nullptr;
  }
  void SetUp() override { authority->TrustInThisProcess(); }

  static HttpTestServer* Secure(const std::string& stem) {
    return new HttpTestServer(authority->File(stem + ".pem"), authority->File(stem + ".key"));
  }

  std::string Failure(const std::string& url) {
    try {
      client.Get(url);
    } catch (const HttpError& error) {
      return error.what();
    }
    return "";
  }

  static TestAuthority* authority;
  HttpClient client;
};

TestAuthority* HttpsClientTest::authority = nullptr;

// A listener that takes one client and does what the test asks of that connection.
class OneClientServer {
 public:
  template <typename Action>
  explicit OneClientServer(Action action) {
    std::string error;
    listener_ = platform::net::TcpListener::Listen(0, true, error);
    thread_ = std::thread([this, action] {
      std::string ignored;
      auto client = listener_->Accept(15000, ignored);
      if (client) action(*client);
    });
  }
  ~OneClientServer() { thread_.join(); }
  std::uint16_t port() const { return listener_->Port(); }

 private:
  std::unique_ptr<platform::net::TcpListener> listener_;
  std::thread thread_;
};

TEST_F(HttpsClientTest, GoodCertificateGivesTheBodyAndTheSameRequestBytesAsHttp) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));
  server->Serve("zandrovel.txt", "1.3.041\r\n-\r\nNews.\r\n");
  EXPECT_EQ(client.Get(server->url("/zandrovel.txt")), "1.3.041\r\n-\r\nNews.\r\n");
  const std::string head = client.Get(server->url("/echo?player=Big Bob"));
  EXPECT_EQ(head, "GET /echo?player=Big%20Bob HTTP/1.0\r\nHost: localhost:" + std::to_string(server->port()) +
                      "\r\nContent-Type: text/html\r\nAccept: text/html, */*\r\nUser-Agent: Mozilla/3.0 (compatible; "
                      "Zandrovel)\r\n");
  // An IP address is checked against the certificate's IP addresses.
  EXPECT_EQ(client.Get("https://127.0.0.1:" + std::to_string(server->port()) + "/zandrovel.txt").substr(0, 7),
            "1.3.041");
}

TEST_F(HttpsClientTest, LargeBodyArrivesWholeOverTls) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));
  std::string big(3 * 1024 * 1024 + 17, 'b');
  for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>(i / 4093);
  server->Serve("zvupdate.exe", big);
  EXPECT_EQ(client.Get(server->url("/zvupdate.exe")), big);
}

TEST_F(HttpsClientTest, CertificatesThatDoNotHoldAreRefusedBeforeAnyRequest) {
  struct Case {
    const char* stem;
    const char* reason;
  };
  const Case cases[] = {
      {"unknown", tls_errors::UnknownIssuer},
      {"wronghost", tls_errors::WrongHost},
      {"expired", tls_errors::Expired},
  };
  for (const Case& c : cases) {
    std::unique_ptr<HttpTestServer> server(Secure(c.stem));
    server->Serve("zandrovel.txt", "1.3.041\r\n-\r\n");
    EXPECT_EQ(Failure(server->url("/zandrovel.txt")), c.reason) << c.stem;
    EXPECT_EQ(server->Requests(), "") << c.stem;
  }
}

TEST_F(HttpsClientTest, AuthorityNotTrustedByTheSystemIsAnUnknownIssuer) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));
  setenv("SSL_CERT_FILE", authority->File("unknown.pem").c_str(), 1);  // trusts another authority only
  EXPECT_EQ(Failure(server->url("/echo")), tls_errors::UnknownIssuer);
  EXPECT_EQ(server->Requests(), "");
}

TEST_F(HttpsClientTest, PlainHttpServerBehindAnHttpsAddressIsNoTls) {
  std::atomic<bool> heardHello{false};
  OneClientServer plain([&](platform::net::TcpConnection& client) {
    char buffer[4096];
    std::string error;
    heardHello = client.Receive(buffer, sizeof buffer, 5000, error) > 0;
    client.SendAll(std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 11\r\n\r\nBad Request"), error);
    client.Shutdown();
  });
  EXPECT_EQ(Failure("https://localhost:" + std::to_string(plain.port()) + "/zandrovel.txt"), tls_errors::NoTls);
  EXPECT_TRUE(heardHello);
}

TEST_F(HttpsClientTest, HandshakeWithASilentServerTimesOut) {
  OneClientServer silent([](platform::net::TcpConnection& client) {
    char buffer[4096];
    std::string error;
    client.Receive(buffer, sizeof buffer, 3000, error);  // hears the hello and answers nothing
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  });
  client.readTimeoutMs = 500;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Failure("https://localhost:" + std::to_string(silent.port()) + "/x"), platform::net::ReadTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
}

// Without -debug the client itself logs nothing: the caller reports the failure.
TEST_F(HttpsClientTest, ServerThatHangsUpOnTheHelloIsAFailedHandshake) {
  OneClientServer rude([](platform::net::TcpConnection& client) {
    char buffer[4096];
    std::string error;
    client.Receive(buffer, sizeof buffer, 3000, error);
    client.Shutdown();
  });
  testing_support::FakeLogPane logPane;
  core::Install(&logPane);
  EXPECT_EQ(Failure("https://localhost:" + std::to_string(rude.port()) + "/x"), tls_errors::HandshakeFailed);
  core::Install(static_cast<platform::LogPane*>(nullptr));
  EXPECT_TRUE(logPane.lines.empty());
}

// A server that answers the hello with a fatal alert (handshake_failure): the user reads the same text as
// for any refused handshake, the -debug line tells the TLS library's own reason.
TEST_F(HttpsClientTest, RefusedHandshakeGivesItsReasonInTheDebugLine) {
  OneClientServer refusing(testing_support::AnswerTheHelloWithAFatalAlert);
  testing_support::FakeLogPane logPane;
  core::Install(&logPane);
  const std::string url = "https://localhost:" + std::to_string(refusing.port()) + "/x";
  core::G().OptDebug = true;
  EXPECT_EQ(Failure(url), tls_errors::HandshakeFailed);
  core::G().OptDebug = false;
  core::Install(static_cast<platform::LogPane*>(nullptr));
  ASSERT_EQ(logPane.lines.size(), 1u);
  EXPECT_EQ(logPane.lines[0].rfind("TLS handshake failed: SSL_do_handshake failed with error:", 0), 0u)
      << logPane.lines[0];
  EXPECT_NE(logPane.lines[0].find("alert handshake failure"), std::string::npos) << logPane.lines[0];
}

// The same refusal, which with -debug gives its line, gives none without it: the caller reports the failure.
TEST_F(HttpsClientTest, RefusedHandshakeLogsNothingWithoutDebug) {
  OneClientServer refusing(testing_support::AnswerTheHelloWithAFatalAlert);
  testing_support::FakeLogPane logPane;
  core::Install(&logPane);
  core::G().OptDebug = false;
  EXPECT_EQ(Failure("https://localhost:" + std::to_string(refusing.port()) + "/x"), tls_errors::HandshakeFailed);
  core::Install(static_cast<platform::LogPane*>(nullptr));
  EXPECT_TRUE(logPane.lines.empty()) << logPane.lines.front();
}

TEST_F(HttpsClientTest, RedirectFromHttpToHttpsIsFollowed) {
  std::unique_ptr<HttpTestServer> secure(Secure("good"));
  secure->Serve("black.list", "banid 0 123456\n");
  HttpTestServer plain;
  EXPECT_EQ(client.Get(plain.url("/redirect?to=" + secure->url("/black.list"))), "banid 0 123456\n");
  EXPECT_EQ(secure->Requests(), "GET /black.list HTTP/1.0\n");
}

TEST_F(HttpsClientTest, RedirectFromHttpsToHttpIsRefusedAndNothingIsRequested) {
  std::unique_ptr<HttpTestServer> secure(Secure("good"));
  HttpTestServer plain;
  plain.Serve("black.list", "banid 0 123456\n");
  for (const std::string& to : {plain.url("/black.list"), "HTTP://" + plain.address() + "/black.list"})
    EXPECT_EQ(Failure(secure->url("/redirect?to=" + to)), HttpsDowngradeRefused) << to;
  EXPECT_EQ(plain.Requests(), "");
  // A relative target stays on https.
  secure->Serve("black.list", "over tls");
  EXPECT_EQ(client.Get(secure->url("/redirect?to=/black.list")), "over tls");
  EXPECT_EQ(client.Get(secure->url("/redirect?to=//localhost:" + std::to_string(secure->port()) + "/black.list")),
            "over tls");
}

TEST_F(HttpsClientTest, StalledHttpsServerTimesOut) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));
  client.readTimeoutMs = 1000;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Failure(server->url("/stall")), platform::net::ReadTimedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4000));
}

TEST_F(HttpsClientTest, CloseEndsAWaitingHttpsRequestAtOnce) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));
  std::string failure;
  std::atomic<bool> waiting{false};
  client.whileWaiting = [&] { waiting = true; };
  std::thread request([&] { failure = Failure(server->url("/stall")); });
  // The close comes once the request waits for the network, however long it took to get there.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!waiting && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(waiting.load());
  const auto start = std::chrono::steady_clock::now();
  client.Close();
  request.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_NE(failure, "");
  EXPECT_NE(failure, platform::net::ReadTimedOut);
}

// An answer without a length ends with the connection. Over https it counts only with TLS's close_notify:
// a proxy on the path that cuts after any record (even after the whole body, before the close_notify) makes
// it a failure, whereas everything passed on, close_notify included, is the answer.
TEST_F(HttpsClientTest, AnAnswerWithoutLengthNeedsTheServersCloseNotify) {
  std::unique_ptr<HttpTestServer> server(
      new HttpTestServer(authority->File("good.pem"), authority->File("good.key"), /*tls12Only=*/true));
  server->Serve("answer.txt", "a1//a2//a3//a4//\nb1//b2//b3//b4//\n");
  struct Case {
    int keepDataRecords;  // the head, then one record per line
    std::string outcome;
  };
  const Case cases[] = {
      {1, HttpAnswerCut},
      {2, HttpAnswerCut},
      {3, HttpAnswerCut},
      {-1, "a1//a2//a3//a4//\nb1//b2//b3//b4//\n"},
  };
  for (const Case& c : cases) {
    testing_support::CuttingProxy proxy(server->port(), c.keepDataRecords);
    std::string outcome;
    try {
      outcome = client.Get("https://localhost:" + std::to_string(proxy.port()) + "/unframed/answer.txt");
    } catch (const HttpError& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, c.outcome) << "records passed: " << c.keepDataRecords;
  }
}

// With TLS 1.3 the close_notify travels in a record whose type on the wire is application data, like the
// data's own: the answer counts with the close_notify, and a proxy that drops only the server's last record
// (the close_notify) makes it a failure. What decides is the TLS layer's own close, not the record's look.
TEST_F(HttpsClientTest, TheCloseNotifyOfTls13IsToldByTheTlsLayerNotByTheRecordOnTheWire) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));  // TLS 1.3, which OpenSSL prefers on both sides
  server->Serve("answer.txt", "a1//a2//a3//a4//\nb1//b2//b3//b4//\n");
  struct Case {
    int keepDataRecords;
    std::string outcome;
  };
  const Case cases[] = {
      {-1, "a1//a2//a3//a4//\nb1//b2//b3//b4//\n"},
      {testing_support::CuttingProxy::kAllButTheLast, HttpAnswerCut},
  };
  for (const Case& c : cases) {
    testing_support::CuttingProxy proxy(server->port(), c.keepDataRecords);
    std::string outcome;
    try {
      outcome = client.Get("https://localhost:" + std::to_string(proxy.port()) + "/unframed/answer.txt");
    } catch (const HttpError& error) {
      outcome = error.what();
    }
    EXPECT_EQ(outcome, c.outcome) << "records passed: " << c.keepDataRecords;
  }
}

TEST_F(HttpsClientTest, TheCloseNotifyOfNewerTlsEndsTheAnswerToo) {
  std::unique_ptr<HttpTestServer> server(Secure("good"));
  server->Serve("answer.txt", "one\ntwo\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(client.Get(server->url("/unframed/answer.txt")), "one\ntwo\n");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3000))
      << "the server's close_notify is answered, so neither side waits for a time-out";
}

}  // namespace
}  // namespace online
