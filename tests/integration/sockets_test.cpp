#include "platform/sockets.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace platform::net
