// The HTTP client over Schannel, in-process under Wine, against the https test server whose address
// ZV_HTTPS_URL names (its authority trusted by the prefix for the run): a body arrives, a close from
// another thread ends a waiting request at once, a silent server times out in the handshake, a plain
// HTTP answer is told apart from TLS, and an answer without a length counts only with the server's
// close_notify (a proxy that cuts after any record makes it a failure). Both credential structures are
// taken by the system the test runs on, and a handshake that Schannel refuses names the call and its
// status in the debugger's output while the failure keeps its text.
#include "platform/tls.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "check.h"
#include "core/options.h"
#include "core/system.h"
#include "online/http_client.h"
#include "platform/sockets.h"
#include "platform/win32/schannel_credentials.h"
#include "support/cutting_proxy.h"
#include "support/refusing_tls_peer.h"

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

// The close comes once the request waits for the network (its wait handles messages), however slowly the
// request got there; from then on it must end within a moment.
void CloseEndsAWaitingRequest(const std::string& base) {
  online::HttpClient client;
  std::atomic<bool> waiting{false};
  client.whileWaiting = [&] { waiting = true; };
  std::string failure;
  std::thread request([&] { failure = Failure(client, base + "/stall"); });
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (!waiting && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  CHECK(waiting.load());
  const auto start = Clock::now();
  client.Close();
  request.join();
  CHECK(Clock::now() - start < std::chrono::milliseconds(2000));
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

// The lines given to OutputDebugString, which raises DBG_PRINTEXCEPTION_C with the length (with the
// terminating zero) and the text for a debugger; a first-chance handler reads them here.
std::mutex debugMutex;
std::vector<std::string> debugLines;

LONG CALLBACK CatchDebugOutput(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD& record = *info->ExceptionRecord;
  if (record.ExceptionCode != DBG_PRINTEXCEPTION_C || record.NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const auto length = static_cast<std::size_t>(record.ExceptionInformation[0]);
  const char* text = reinterpret_cast<const char*>(record.ExceptionInformation[1]);
  std::lock_guard<std::mutex> lock(debugMutex);
  debugLines.emplace_back(text, length > 0 ? length - 1 : 0);
  return EXCEPTION_CONTINUE_EXECUTION;
}

bool IsStatusLine(const std::string& line, const std::string& start) {
  // start, then "0x", eight upper-case hex digits, ".\n"
  if (line.size() != start.size() + 10 + 2 || line.compare(0, start.size(), start) != 0) return false;
  if (line.compare(start.size(), 2, "0x") != 0 || line.compare(line.size() - 2, 2, ".\n") != 0) return false;
  for (std::size_t i = start.size() + 2; i < start.size() + 10; ++i)
    if (!((line[i] >= '0' && line[i] <= '9') || (line[i] >= 'A' && line[i] <= 'F'))) return false;
  return true;
}

void BothCredentialStructuresAreTaken() {
  const net::WindowsVersion version = net::RunningWindowsVersion();
  std::printf("RtlGetVersion: %u.%u.%u\n", static_cast<unsigned>(version.major), static_cast<unsigned>(version.minor),
              static_cast<unsigned>(version.build));
  CHECK(version.major >= 6);  // read at all: every system this program runs on is Windows 7 or later
  std::printf("TLS stream credentials: %s\n",
              net::CredentialKindFor(version) == net::SchannelCredentialKind::SchCredentials ? "SCH_CREDENTIALS"
                                                                                             : "SCHANNEL_CRED");
  struct Case {
    net::SchannelCredentialKind first;
    const char* name;
  };
  const Case cases[] = {{net::SchannelCredentialKind::SchCredentials, "SCH_CREDENTIALS"},
                        {net::SchannelCredentialKind::SchannelCred, "SCHANNEL_CRED"}};
  for (const Case& c : cases) {
    CredHandle handle{};
    net::SchannelCredentialKind used = c.first;
    SECURITY_STATUS refused = SEC_E_OK;
    const SECURITY_STATUS status = net::AcquireClientCredentials(c.first, handle, used, refused);
    CHECK_EQ(net::SecurityStatusText(static_cast<std::uint32_t>(status)), std::string("0x00000000"));
    if (status != SEC_E_OK) continue;
    FreeCredentialsHandle(&handle);
    std::printf("%s asked: %s taken%s%s\n", c.name,
                used == net::SchannelCredentialKind::SchCredentials ? "SCH_CREDENTIALS" : "SCHANNEL_CRED",
                refused == SEC_E_OK ? "" : ", SCH_CREDENTIALS refused with ",
                refused == SEC_E_OK ? "" : net::SecurityStatusText(static_cast<std::uint32_t>(refused)).c_str());
    // SCHANNEL_CRED is never refused in favour of anything; SCH_CREDENTIALS falls back to it only when refused.
    if (c.first == net::SchannelCredentialKind::SchannelCred) {
      CHECK(used == net::SchannelCredentialKind::SchannelCred);
      CHECK(refused == SEC_E_OK);
    } else {
      CHECK((used == net::SchannelCredentialKind::SchCredentials) == (refused == SEC_E_OK));
    }
  }
}

// The log pane of a program started with -debug.
struct DebugLogPane : platform::LogPane {
  std::vector<std::string> lines;
  void AppendLogLine(const std::string& text) override { lines.push_back(text); }
};

// A server that answers the hello with a fatal alert (handshake_failure): Schannel refuses the handshake,
// the user sees "TLS handshake failed.", the -debug line in the log pane and the debugger the call and its
// status.
void RefusedHandshakeNamesItsStatusInTheDebugOutput() {
  DebugLogPane logPane;
  core::Install(&logPane);
  core::G().OptDebug = true;
  PVOID handler = AddVectoredExceptionHandler(1, CatchDebugOutput);
  CHECK(handler != nullptr);
  {
    std::lock_guard<std::mutex> lock(debugMutex);
    debugLines.clear();
  }
  WithOneClient(
      [](net::TcpConnection& peer) {
        testing_support::AnswerTheHelloWithAFatalAlert(peer);
        peer.Shutdown();
      },
      [](std::uint16_t port) {
        online::HttpClient client;
        CHECK_EQ(Failure(client, "https://localhost:" + std::to_string(port) + "/x"),
                 std::string(net::tls_errors::HandshakeFailed));
      });
  if (handler != nullptr) RemoveVectoredExceptionHandler(handler);
  core::G().OptDebug = false;
  core::Install(static_cast<platform::LogPane*>(nullptr));
  std::lock_guard<std::mutex> lock(debugMutex);
  bool named = false;
  for (const std::string& line : debugLines) {
    std::printf("debug output: %s", line.c_str());
    if (IsStatusLine(line, "TLS handshake failed: InitializeSecurityContext returned ")) named = true;
  }
  CHECK(named);
  bool logged = false;
  for (const std::string& line : logPane.lines) {
    std::printf("log pane: %s\n", line.c_str());
    if (IsStatusLine(line + "\n", "TLS handshake failed: InitializeSecurityContext returned ")) logged = true;
  }
  CHECK(logged);
}

// The same refusal without -debug: the failure keeps its text and the log pane gets nothing.
void RefusedHandshakeLogsNothingWithoutDebug() {
  DebugLogPane logPane;
  core::Install(&logPane);
  core::G().OptDebug = false;
  WithOneClient(
      [](net::TcpConnection& peer) {
        testing_support::AnswerTheHelloWithAFatalAlert(peer);
        peer.Shutdown();
      },
      [](std::uint16_t port) {
        online::HttpClient client;
        CHECK_EQ(Failure(client, "https://localhost:" + std::to_string(port) + "/x"),
                 std::string(net::tls_errors::HandshakeFailed));
      });
  core::Install(static_cast<platform::LogPane*>(nullptr));
  CHECK_EQ(logPane.lines.size(), static_cast<std::size_t>(0));
  for (const std::string& line : logPane.lines) std::printf("log pane without -debug: %s\n", line.c_str());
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
  const char* plain = std::getenv("ZV_HTTP_URL");
  CHECK(plain != nullptr);
  if (plain != nullptr) CloseEndsAWaitingRequest(plain);
  SilentServerTimesOutInTheHandshake();
  PlainHttpAnswerIsNoTls();
  BothCredentialStructuresAreTaken();
  RefusedHandshakeNamesItsStatusInTheDebugOutput();
  RefusedHandshakeLogsNothingWithoutDebug();
  return win32_tests::Summary();
}
