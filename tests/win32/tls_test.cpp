// The HTTP client over Schannel, in-process under Wine, against the https test server whose address
// ZV_HTTPS_URL names (its authority trusted by the prefix for the run): a body arrives, a close from
// another thread ends a waiting request at once, a silent server times out in the handshake, a plain
// HTTP answer is told apart from TLS, and an answer without a length counts only with the server's
// close_notify (a proxy that cuts after any record makes it a failure).
#include "platform/tls.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "check.h"
#include "online/http_client.h"
#include "platform/sockets.h"
#include "support/cutting_proxy.h"

namespace net = platform::net;

namespace {

using Clock = std::chrono::steady_clock;

std::string Failure(online::HttpClient& client, const std::string& url) {
  try {
    client.Get(url);
  } catch (const online::HttpError& error) {
    return error.what();
  }
  return "";
}

// A listener on loopback whose one client gets what the action does with it.
template <typename Action>
void WithOneClient(Action action, const std::function<void(std::uint16_t)>& test) {
  std::string error;
  auto listener = net::TcpListener::Listen(0, true, error);
  CHECK(listener != nullptr);
  if (!listener) return;
  std::thread server([&] {
    std::string ignored;
    auto client = listener->Accept(10000, ignored);
    if (client) action(*client);
  });
  test(listener->Port());
  server.join();
}

void BodyArrives(const std::string& base) {
  online::HttpClient client;
  std::string body;
  try {
    body = client.Get(base + "/zandrovel.txt");
  } catch (const online::HttpError& error) {
    body = std::string("error: ") + error.what();
  }
  CHECK_EQ(body, std::string("1.3.041\r\n-\r\n"));
}

void CloseEndsAWaitingRequest(const std::string& base) {
  online::HttpClient client;
  std::string failure;
  const auto start = Clock::now();
  std::thread request([&] { failure = Failure(client, base + "/stall"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  client.Close();
  request.join();
  CHECK(Clock::now() - start < std::chrono::milliseconds(3000));
  CHECK(!failure.empty());
  CHECK(failure != net::ReadTimedOut);
}

void SilentServerTimesOutInTheHandshake() {
  WithOneClient(
      [](net::TcpConnection& peer) {
        char buffer[4096];
        std::string error;
        peer.Receive(buffer, sizeof buffer, 3000, error);
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      },
      [](std::uint16_t port) {
        online::HttpClient client;
        client.readTimeoutMs = 500;
        const auto start = Clock::now();
        CHECK_EQ(Failure(client, "https://localhost:" + std::to_string(port) + "/x"), std::string(net::ReadTimedOut));
        CHECK(Clock::now() - start < std::chrono::milliseconds(1400));
      });
}

void PlainHttpAnswerIsNoTls() {
  WithOneClient(
      [](net::TcpConnection& peer) {
        char buffer[4096];
        std::string error;
        peer.Receive(buffer, sizeof buffer, 3000, error);
        peer.SendAll(std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"), error);
        peer.Shutdown();
      },
      [](std::uint16_t port) {
        online::HttpClient client;
        CHECK_EQ(Failure(client, "https://localhost:" + std::to_string(port) + "/x"),
                 std::string(net::tls_errors::NoTls));
      });
}

void AnswerWithoutLengthNeedsTheCloseNotify(const std::string& base) {
  const std::uint16_t serverPort = static_cast<std::uint16_t>(std::atoi(base.substr(base.rfind(':') + 1).c_str()));
  struct Case {
    int keepDataRecords;  // the head, then one record per line
    std::string outcome;
  };
  const Case cases[] = {
      {1, online::HttpAnswerCut},
      {2, online::HttpAnswerCut},
      {3, online::HttpAnswerCut},
      {-1, "a1//a2//a3//a4//\nb1//b2//b3//b4//\n"},
  };
  for (const Case& c : cases) {
    testing_support::CuttingProxy proxy(serverPort, c.keepDataRecords);
    online::HttpClient client;
    client.readTimeoutMs = 5000;
    std::string outcome;
    const auto start = Clock::now();
    try {
      outcome = client.Get("https://localhost:" + std::to_string(proxy.port()) + "/unframed/answer.txt");
    } catch (const online::HttpError& error) {
      outcome = error.what();
    }
    CHECK_EQ(outcome, c.outcome);
    // The close_notify ends the answer as it arrives, and is answered, so nobody waits for a time-out.
    CHECK(Clock::now() - start < std::chrono::milliseconds(3000));
  }
}

}  // namespace

int main() {
  CHECK(net::Startup());
  const char* base = std::getenv("ZV_HTTPS_URL");
  CHECK(base != nullptr);
  if (base != nullptr) {
    BodyArrives(base);
    CloseEndsAWaitingRequest(base);
    AnswerWithoutLengthNeedsTheCloseNotify(base);
  }
  if (const char* plain = std::getenv("ZV_HTTP_URL")) CloseEndsAWaitingRequest(plain);
  SilentServerTimesOutInTheHandshake();
  PlainHttpAnswerIsNoTls();
  return win32_tests::Summary();
}
