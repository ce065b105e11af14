// The socket layer on Winsock, in-process under Wine: a listener cannot take a port another socket holds,
// a refused connect is reported as refused, not after the whole time-out, and a stop ends a blocked wait
// through the wake-up socket (Stop never shuts the socket down, whose waking Winsock does not promise).
#include "platform/sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>
#include <thread>

#include "check.h"

namespace net = platform::net;

namespace {

// Another program's listener: a plain socket without any address option, on a free loopback port.
struct PlainListener {
  SOCKET handle = INVALID_SOCKET;
  std::uint16_t port = 0;

  PlainListener() {
    handle = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(handle, 4) == 0 &&
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
  }
  ~PlainListener() { closesocket(handle); }
};

void PortHeldByAnotherProgramIsRefused() {
  PlainListener other;
  CHECK(other.port != 0);
  for (bool loopbackOnly : {true, false}) {
    std::string error;
    auto listener = net::TcpListener::Listen(other.port, loopbackOnly, error);
    CHECK(listener == nullptr);
    CHECK_EQ(error, std::string("Address already in use."));
  }
}

void PortHeldByOwnListenerIsRefused() {
  std::string error;
  auto first = net::TcpListener::Listen(0, false, error);
  CHECK(first != nullptr);
  if (!first) return;
  auto second = net::TcpListener::Listen(first->Port(), false, error);
  CHECK(second == nullptr);
  CHECK_EQ(error, std::string("Address already in use."));
  // The port is free again once the first listener is gone.
  const std::uint16_t port = first->Port();
  first.reset();
  auto third = net::TcpListener::Listen(port, false, error);
  CHECK(third != nullptr);
}

// A program that binds with SO_REUSEADDR, which on Windows may take a port held without exclusive use.
bool HijackBinds(std::uint16_t port) {
  SOCKET other = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  BOOL reuse = TRUE;
  setsockopt(other, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&reuse), sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  const bool bound = bind(other, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  closesocket(other);
  return bound;
}

void HeldPortCannotBeTakenOver() {
  std::string error;
  auto listener = net::TcpListener::Listen(0, false, error);
  CHECK(listener != nullptr);
  if (!listener) return;
  CHECK(!HijackBinds(listener->Port()));
}

void RefusedConnectIsReportedAtOnce() {
  std::string error;
  auto listener = net::TcpListener::Listen(0, true, error);
  CHECK(listener != nullptr);
  if (!listener) return;
  const std::uint16_t port = listener->Port();
  listener.reset();
  const DWORD start = GetTickCount();
  auto connection = net::TcpConnection::Connect("127.0.0.1", port, 10000, error);
  const DWORD took = GetTickCount() - start;
  CHECK(connection == nullptr);
  CHECK_EQ(error, std::string("Connection refused."));
  // Windows itself retries a refused loopback connect for about 2 s; the 10 s time-out must not pass.
  CHECK(took < 8000);
}

// A peer that aborts: SO_LINGER with a zero time makes closesocket send a reset. Winsock's WSAPoll then
// reports POLLERR or POLLHUP, after which the poll's own last error is 0 and names nothing.
void ResetByThePeerIsNamed() {
  std::string error;
  auto listener = net::TcpListener::Listen(0, true, error);
  CHECK(listener != nullptr);
  if (!listener) return;
  SOCKET peer = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(listener->Port());
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  CHECK(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
  auto connection = listener->Accept(5000, error);
  CHECK(connection != nullptr);
  linger abort{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  closesocket(peer);
  if (!connection) return;
  Sleep(100);  // the reset has arrived before the wait starts
  char buffer[8];
  CHECK(connection->Receive(buffer, sizeof buffer, 5000, error) == -1);
  CHECK_EQ(error, std::string("Connection reset by peer."));
  CHECK(!connection->SendAll(std::string(256 * 1024, 'x'), error));
  CHECK(error != "Socket Error # 0");
}

void ConnectAndEcho() {
  std::string error;
  auto listener = net::TcpListener::Listen(0, true, error);
  CHECK(listener != nullptr);
  if (!listener) return;
  auto connection = net::TcpConnection::Connect("127.0.0.1", listener->Port(), 5000, error);
  CHECK(connection != nullptr);
  auto peer = listener->Accept(5000, error);
  CHECK(peer != nullptr);
  if (!connection || !peer) return;
  CHECK(connection->SendAll("ping", error));
  char buffer[8];
  const long got = peer->Receive(buffer, sizeof buffer, 5000, error);
  CHECK_EQ(std::string(buffer, got > 0 ? static_cast<std::size_t>(got) : 0), std::string("ping"));
}

// Runs the wait on a thread of its own, stops it from this one, and returns the milliseconds from the stop
// to the wait's end; every wait here would otherwise take a minute.
template <typename Wait, typename Stop>
DWORD StoppedAfter(Wait wait, Stop stop) {
  std::thread waiter(wait);
  Sleep(300);
  const DWORD start = GetTickCount();
  stop();
  waiter.join();
  return GetTickCount() - start;
}

void StopWakesABlockedReceiveAndAccept() {
  std::string error;
  auto listener = net::TcpListener::Listen(0, true, error);
  CHECK(listener != nullptr);
  if (!listener) return;
  auto connection = net::TcpConnection::Connect("127.0.0.1", listener->Port(), 5000, error);
  auto peer = listener->Accept(5000, error);
  CHECK(connection != nullptr && peer != nullptr);
  if (!connection || !peer) return;

  long got = 99;
  std::string readError;
  const DWORD receiveTook = StoppedAfter(
      [&] {
        char buffer[4];
        got = connection->Receive(buffer, sizeof buffer, 60000, readError);
      },
      [&] { connection->Stop(); });
  CHECK(receiveTook < 5000);
  CHECK_EQ(got, -1L);
  CHECK_EQ(readError, std::string("Disconnected."));

  std::unique_ptr<net::TcpConnection> client;
  std::string acceptError;
  const DWORD acceptTook =
      StoppedAfter([&] { client = listener->Accept(60000, acceptError); }, [&] { listener->Stop(); });
  CHECK(acceptTook < 5000);
  CHECK(client == nullptr);
  CHECK_EQ(acceptError, std::string("Disconnected."));
}

void StopWakesABlockedSend() {
  std::string error;
  auto listener = net::TcpListener::Listen(0, true, error);
  if (!listener) return;
  auto connection = net::TcpConnection::Connect("127.0.0.1", listener->Port(), 5000, error);
  auto peer = listener->Accept(5000, error);
  CHECK(connection != nullptr && peer != nullptr);
  if (!connection || !peer) return;
  const std::string flood(64 * 1024 * 1024, 'x');  // the peer reads nothing: the send blocks
  bool sent = true;
  std::string sendError;
  const DWORD took = StoppedAfter([&] { sent = connection->SendAll(flood, sendError); }, [&] { connection->Stop(); });
  CHECK(took < 5000);
  CHECK(!sent);
  CHECK_EQ(sendError, std::string("Disconnected."));
}

}  // namespace

int main() {
  CHECK(net::Startup());
  PortHeldByAnotherProgramIsRefused();
  PortHeldByOwnListenerIsRefused();
  HeldPortCannotBeTakenOver();
  RefusedConnectIsReportedAtOnce();
  ConnectAndEcho();
  ResetByThePeerIsNamed();
  StopWakesABlockedReceiveAndAccept();
  StopWakesABlockedSend();
  return win32_tests::Summary();
}
