#include "platform/sockets.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace platform::net {
namespace {

TEST(SocketsTest, EchoOverLoopback) {
  std::string error;
  auto listener = TcpListener::Listen(0, true, error);
  ASSERT_TRUE(listener) << error;
  const std::uint16_t port = listener->Port();
  ASSERT_NE(port, 0);
  std::thread server([&] {
    std::string serverError;
    auto client = listener->Accept(5000, serverError);
    ASSERT_TRUE(client) << serverError;
    char buffer[64];
    long got = client->Receive(buffer, sizeof buffer, 5000, serverError);
    ASSERT_GT(got, 0);
    ASSERT_TRUE(client->SendAll(std::string(buffer, static_cast<std::size_t>(got)) + "!", serverError));
  });
  auto connection = TcpConnection::Connect("127.0.0.1", port, 5000, error);
  ASSERT_TRUE(connection) << error;
  EXPECT_EQ(connection->RemotePort(), port);
  EXPECT_NE(connection->LocalPort(), 0);
  ASSERT_TRUE(connection->SendAll("ping", error));
  char reply[16];
  long got = connection->Receive(reply, sizeof reply, 5000, error);
  EXPECT_EQ(std::string(reply, static_cast<std::size_t>(got)), "ping!");
  server.join();
  EXPECT_EQ(connection->Receive(reply, sizeof reply, 5000, error), 0);
  EXPECT_EQ(error, "Connection closed gracefully.");
}

TEST(SocketsTest, RefusedAndUnknownHost) {
  std::string error;
  auto listener = TcpListener::Listen(0, true, error);
  const std::uint16_t port = listener->Port();
  listener->Close();
  EXPECT_FALSE(TcpConnection::Connect("127.0.0.1", port, 2000, error));
  EXPECT_EQ(error, "Connection refused.");
  EXPECT_FALSE(TcpConnection::Connect("no-such-host.invalid", 80, 2000, error));
  EXPECT_EQ(error, "Host not found.");
}

TEST(SocketsTest, ReadTimesOut) {
  std::string error;
  auto listener = TcpListener::Listen(0, true, error);
  auto connection = TcpConnection::Connect("127.0.0.1", listener->Port(), 2000, error);
  auto peer = listener->Accept(2000, error);
  ASSERT_TRUE(connection && peer);
  char buffer[4];
  EXPECT_EQ(connection->Receive(buffer, sizeof buffer, 100, error), -1);
  EXPECT_EQ(error, "Read timed out.");
  EXPECT_FALSE(listener->Accept(50, error));
  EXPECT_EQ(error, "Accept timed out.");
}

// A peer that aborts: SO_LINGER with a zero time makes close send a reset instead of the orderly end.
void AbortConnectionTo(std::uint16_t port) {
  const int peer = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  linger abort{1, 0};
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  close(peer);
}

TEST(SocketsTest, ResetByThePeerIsNamed) {
  std::string error;
  auto listener = TcpListener::Listen(0, true, error);
  ASSERT_TRUE(listener) << error;
  AbortConnectionTo(listener->Port());
  auto connection = listener->Accept(2000, error);
  ASSERT_TRUE(connection) << error;
  char buffer[8];
  EXPECT_EQ(connection->Receive(buffer, sizeof buffer, 2000, error), -1);
  EXPECT_EQ(error, "Connection reset by peer.");
  // Sending on the reset connection fails with a named error, not the text of an unrelated call.
  EXPECT_FALSE(connection->SendAll(std::string(256 * 1024, 'x'), error));
  EXPECT_EQ(error.rfind("Socket Error # 0", 0), std::string::npos) << error;
}

TEST(SocketsTest, ShutdownWakesABlockedReader) {
  std::string error;
  auto listener = TcpListener::Listen(0, true, error);
  auto connection = TcpConnection::Connect("127.0.0.1", listener->Port(), 2000, error);
  auto peer = listener->Accept(2000, error);
  long result = 99;
  std::thread reader([&] {
    char buffer[4];
    std::string readError;
    result = connection->Receive(buffer, sizeof buffer, 10000, readError);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  connection->Shutdown();
  reader.join();
  EXPECT_LE(result, 0);
}

// A stop ends a wait by itself: Stop never touches the socket, so nothing here relies on a shutdown
// waking the waiting thread (Winsock does not promise that). Each wait would otherwise last a minute.
class StopWakesTest : public ::testing::Test {
 protected:
  StopWakesTest() {
    std::string error;
    listener = TcpListener::Listen(0, true, error);
    connection = TcpConnection::Connect("127.0.0.1", listener->Port(), 2000, error);
    peer = listener->Accept(2000, error);
  }
  // Runs the wait on its own thread, stops it from this one, and returns how long the wait took after the stop.
  template <typename Wait, typename Stop>
  std::chrono::milliseconds StoppedAfter(Wait wait, Stop stop) {
    std::atomic<bool> done{false};
    std::thread waiter([&] {
      wait();
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done) << "the wait had not begun to block";
    const auto stopped = std::chrono::steady_clock::now();
    stop();
    waiter.join();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - stopped);
  }
  static constexpr std::chrono::milliseconds kPrompt{5000};  // far below the minute each wait would take

  std::unique_ptr<TcpListener> listener;
  std::unique_ptr<TcpConnection> connection;
  std::unique_ptr<TcpConnection> peer;
};

TEST_F(StopWakesTest, BlockedReceive) {
  ASSERT_TRUE(connection && peer);
  long result = 99;
  std::string error;
  EXPECT_LT(StoppedAfter(
                [&] {
                  char buffer[4];
                  result = connection->Receive(buffer, sizeof buffer, 60000, error);
                },
                [&] { connection->Stop(); }),
            kPrompt);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(error, "Disconnected.");
  // Every later wait ends at once too, and so does a send.
  char buffer[4];
  EXPECT_EQ(connection->Receive(buffer, sizeof buffer, 60000, error), -1);
  EXPECT_FALSE(connection->SendAll("x", error));
  EXPECT_EQ(error, "Disconnected.");
}

TEST_F(StopWakesTest, BlockedSendToAPeerThatDoesNotRead) {
  ASSERT_TRUE(connection && peer);
  bool sent = true;
  std::string error;
  const std::string flood(64 * 1024 * 1024, 'x');  // far more than both socket buffers hold
  EXPECT_LT(StoppedAfter([&] { sent = connection->SendAll(flood, error); }, [&] { connection->Stop(); }), kPrompt);
  EXPECT_FALSE(sent);
  EXPECT_EQ(error, "Disconnected.");
}

TEST_F(StopWakesTest, BlockedAccept) {
  ASSERT_TRUE(listener);
  std::unique_ptr<TcpConnection> client;
  std::string error;
  EXPECT_LT(StoppedAfter([&] { client = listener->Accept(60000, error); }, [&] { listener->Stop(); }), kPrompt);
  EXPECT_EQ(client, nullptr);
  EXPECT_EQ(error, "Disconnected.");
}

TEST_F(StopWakesTest, ConnectWithATriggeredStopDoesNotStart) {
  StopSignal stop;
  stop.Trigger();
  std::string error;
  EXPECT_EQ(TcpConnection::Connect("127.0.0.1", listener->Port(), 60000, error, &stop), nullptr);
  EXPECT_EQ(error, "Disconnected.");
}

// The wake-up socket beside each connection leaves its data alone.
TEST_F(StopWakesTest, DataStillFlowsOnAnUnstoppedConnection) {
  ASSERT_TRUE(connection && peer);
  std::string error;
  ASSERT_TRUE(peer->SendAll("ping", error));
  char buffer[8];
  EXPECT_EQ(connection->Receive(buffer, sizeof buffer, 2000, error), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
}

}  // namespace
}  // namespace platform::net
