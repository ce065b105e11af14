// The relay against servers that misbehave (scripted on loopback), and the Ident server.
#include <algorithm>
#include <chrono>
#include <thread>

#include "irc/ident_server.h"
#include "irc/irc_relay.h"
#include "irc_peer.h"
#include "platform/sockets.h"
#include "support/program_fixture.h"
#include "test_servers.h"

namespace irc {
namespace {

namespace net = platform::net;

// A server that accepts one client, reads its registration, sends the script and optionally closes.
class ScriptedServer {
 public:
  ScriptedServer() {
    std::string error;
    listener_ = net::TcpListener::Listen(0, true, error);
  }
  ~ScriptedServer() {
    if (thread_.joinable()) thread_.join();
  }
  std::uint16_t port() const { return listener_->Port(); }
  void Run(const std::string& script, bool close) {
    thread_ = std::thread([this, script, close] {
      std::string error;
      client_ = listener_->Accept(5000, error);
      if (!client_) return;
      char buffer[1024];
      while (Received().find("USER ") == std::string::npos) {
        const long got = client_->Receive(buffer, sizeof buffer, 5000, error);
        if (got <= 0) return;
        std::lock_guard<std::mutex> lock(mutex);
        received.append(buffer, static_cast<std::size_t>(got));
      }
      client_->SendAll(script, error);
      if (close) {
        client_->Shutdown();
        return;
      }
      // Keep reading what the client answers until it goes.
      for (;;) {
        const long got = client_->Receive(buffer, sizeof buffer, 5000, error);
        if (got <= 0) return;
        std::lock_guard<std::mutex> lock(mutex);
        received.append(buffer, static_cast<std::size_t>(got));
      }
    });
  }
  std::string Received() {
    std::lock_guard<std::mutex> lock(mutex);
    return received;
  }

  std::string received;
  std::mutex mutex;

 private:
  std::unique_ptr<net::TcpListener> listener_;
  std::unique_ptr<net::TcpConnection> client_;
  std::thread thread_;
};

class IrcBadServerTest : public testing_support::RelayTest {
 protected:
  IrcBadServerTest() : RelayTest(5000) {}
  void SetUp() override { AttachRelay(server.port()); }

  ScriptedServer server;
};

TEST_F(IrcBadServerTest, PingIsAnsweredWithPong) {
  server.Run("PING :irc.scripted\r\n", false);
  Tick();
  EXPECT_TRUE(WaitUntil([&] { return server.Received().find("PONG :irc.scripted\r\n") != std::string::npos; }));
  EXPECT_NE(server.Received().find("NICK ZvPlayer\r\nUSER zvuser 0 * :Player\r\n"), std::string::npos);
}

TEST_F(IrcBadServerTest, LongLinesGarbageAndLinesWithoutCrLfAreSurvived) {
  const std::string longText(10000, 'x');
  server.Run(":Bob!b@h PRIVMSG #Brannowick :" + longText + "\r\n" + std::string("\x01\x02\xff garbage\r\n") +
                 ":Bob!b@h PRIVMSG #Brannowick :bare line feed\n" + ":Bob!b@h JOIN :#Brannowick",  // no line end
             true);
  Tick();
  EXPECT_TRUE(WaitUntil([&] { return !relay.client()->Connected(); }));
  const auto& queue = relay.IrcQueue;
  EXPECT_NE(std::find(queue.begin(), queue.end(), "echo \"[ZV] [IRC] Bob: " + longText + "\""), queue.end());
  EXPECT_NE(std::find(queue.begin(), queue.end(), "echo \"[ZV] [IRC] Bob: bare line feed\""), queue.end());
  // The closing server's half line is not a line.
  EXPECT_EQ(std::find(queue.begin(), queue.end(), "echo \"[ZV] [IRC] Bob joins the channel.\""), queue.end());
}

TEST_F(IrcBadServerTest, ServerClosingMidRegistrationLeavesTheTimerAsItWas) {
  server.Run(":irc.scripted NOTICE * :*** Looking up your hostname\r\n", true);
  Tick();
  EXPECT_TRUE(WaitUntil([&] { return !relay.client()->Connected(); }));
  // The connected event set the ten seconds; a lost link is no disconnect of the client's own.
  EXPECT_TRUE(timers.tmrJoin.enabled());
  EXPECT_EQ(timers.tmrJoin.interval(), 10000u);
}

TEST_F(IrcBadServerTest, UnreachableServerIsLoggedAndTriedAgainOnTheNextTick) {
  core::S().IRCPort = testing_support::FreePort();  // nobody listens there
  Tick();
  Tick();
  const std::string connecting = "Connecting to IRC (127.0.0.1:" + std::to_string(core::S().IRCPort) + ") ...";
  const std::string failed = "ERROR while connecting to IRC ! (\"Connection refused.\")";
  EXPECT_EQ(host.log, (std::vector<std::string>{"", connecting, failed, "", connecting, failed}));
}

TEST_F(IrcBadServerTest, IdentServerIsActivatedWhileConnectingAndAFailureIsLogged) {
  core::S().IRCIdent = true;
  std::string error;
  auto taken = net::TcpListener::Listen(0, false, error);
  ASSERT_TRUE(taken);
  relay.IdentPort = taken->Port();  // already taken: the attempt goes on without it
  server.Run("", false);
  Tick();
  ASSERT_GE(host.log.size(), 3u);
  EXPECT_EQ(host.log[1].rfind("ERROR while activating Ident server ! (\"", 0), 0u) << host.log[1];
  EXPECT_EQ(host.log[2].rfind("Connecting to IRC (", 0), 0u);
}

// The Ident server on a test port.
std::string Ask(std::uint16_t port, const std::string& query) {
  std::string error;
  auto connection = net::TcpConnection::Connect("127.0.0.1", port, 5000, error);
  if (!connection) return "no connection: " + error;
  if (!query.empty()) connection->SendAll(query, error);
  std::string answer;
  char buffer[256];
  for (long got; (got = connection->Receive(buffer, sizeof buffer, 5000, error)) > 0;)
    answer.append(buffer, static_cast<std::size_t>(got));
  return answer;
}

TEST(IdentServerTest, AnswersQueriesAndClosesSilentConnectionsAfterTheTimeOut) {
  IdentServer ident;
  ident.queryTimeoutMs = 300;
  std::string error;
  ASSERT_TRUE(ident.Start(0, true, error)) << error;
  EXPECT_EQ(Ask(ident.Port(), "6667 , 1234\r\n"), "6667, 1234 : USERID : UNIX : ZV\r\n");
  EXPECT_EQ(Ask(ident.Port(), "6667 , 1234\n"), "6667, 1234 : USERID : UNIX : ZV\r\n");
  EXPECT_EQ(Ask(ident.Port(), "hello\r\n"), "hello : ERROR : INVALID-PORT\r\n");
  // Nothing asked: the connection is closed without an answer once the time-out has passed.
  EXPECT_EQ(Ask(ident.Port(), ""), "");
  const std::uint16_t port = ident.Port();
  ident.Stop();
  EXPECT_FALSE(ident.Active());
  EXPECT_EQ(Ask(port, "6667 , 1234\r\n").rfind("no connection", 0), 0u);
}

}  // namespace
}  // namespace irc
