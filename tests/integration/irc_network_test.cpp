// The relay against servers that misbehave (scripted on loopback), and the Ident server.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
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
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", connecting, failed, "", connecting, failed}));
}

TEST_F(IrcBadServerTest, IdentServerIsActivatedWhileConnectingAndAFailureIsLogged) {
  core::S().IRCIdent = true;
  std::string error;
  auto taken = net::TcpListener::Listen(0, false, error);
  ASSERT_TRUE(taken);
  relay.IdentPort = taken->Port();  // already taken: the attempt goes on without it
  server.Run("", false);
  Tick();
  ASSERT_GE(logPane.lines.size(), 3u);
  EXPECT_EQ(logPane.lines[1].rfind("ERROR while activating Ident server ! (\"", 0), 0u) << logPane.lines[1];
  EXPECT_EQ(logPane.lines[2].rfind("Connecting to IRC (", 0), 0u);
}

// A server that registers a shorter nick than the one sent (a network with a nick limit cuts it) and
// confirms every JOIN under the registered nick, after an optional forced rename.
class NickCuttingServer {
 public:
  NickCuttingServer(std::string registered, std::string renamed)
      : registered_(std::move(registered)), renamed_(std::move(renamed)) {
    std::string error;
    listener_ = net::TcpListener::Listen(0, true, error);
    thread_ = std::thread([this] { Serve(); });
  }
  ~NickCuttingServer() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t port() const { return listener_->Port(); }
  int joins() const { return joins_; }

 private:
  void Send(const std::string& line) {
    std::string error;
    client_->SendAll(line + "\r\n", error);
  }
  void Serve() {
    std::string error;
    while (!stop_ && !client_) client_ = listener_->Accept(100, error);
    std::string pending;
    std::string nick = registered_;
    char buffer[1024];
    while (!stop_) {
      const long got = client_->Receive(buffer, sizeof buffer, 100, error);
      if (got == 0 || (got < 0 && error != net::ReadTimedOut)) return;
      if (got > 0) pending.append(buffer, static_cast<std::size_t>(got));
      for (std::size_t end; (end = pending.find("\r\n")) != std::string::npos;) {
        const std::string line = pending.substr(0, end);
        pending.erase(0, end + 2);
        if (line.rfind("USER ", 0) == 0) {
          Send(":irc.scripted 001 " + registered_ + " :Welcome to the scripted network " + registered_);
          if (!renamed_.empty()) {
            Send(":" + registered_ + "!zvuser@127.0.0.1 NICK :" + renamed_);
            nick = renamed_;
          }
        } else if (line.rfind("JOIN ", 0) == 0) {
          ++joins_;
          Send(":" + nick + "!zvuser@127.0.0.1 JOIN :" + line.substr(5));
        }
      }
    }
  }

  std::string registered_;
  std::string renamed_;
  std::unique_ptr<net::TcpListener> listener_;
  std::unique_ptr<net::TcpConnection> client_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> joins_{0};
};

struct ShortNickCase {
  const char* registered;  // the nick of the welcome; the client sent "ZvPlayer"
  const char* renamed;     // a forced NICK change right after it, or ""
};

class IrcShortNickTest : public testing_support::RelayTest, public ::testing::WithParamInterface<ShortNickCase> {
 protected:
  IrcShortNickTest() : RelayTest(5000) {}
};

// The join timer fires as long as it is on: one JOIN, confirmed under the nick the server gave, switches it
// off; a client that does not know its own nick would send JOIN and the greeting again every minute.
TEST_P(IrcShortNickTest, OneJoinUnderTheRegisteredNick) {
  NickCuttingServer server(GetParam().registered, GetParam().renamed);
  AttachRelay(server.port());
  Tick();  // connects
  ASSERT_TRUE(WaitUntil([&] { return relay.client()->Registered(); }));
  const std::string expected = *GetParam().renamed ? GetParam().renamed : GetParam().registered;
  ASSERT_TRUE(WaitUntil([&] { return relay.client()->CurrentNick() == expected; })) << relay.client()->CurrentNick();
  for (int tick = 0; tick < 5; ++tick) {
    if (!Window([&] { return timers.tmrJoin.enabled(); })) break;
    Tick();  // joins
    WaitUntil([&] { return !timers.tmrJoin.enabled(); });
  }
  EXPECT_FALSE(Window([&] { return timers.tmrJoin.enabled(); }));
  EXPECT_EQ(server.joins(), 1);
}

INSTANTIATE_TEST_SUITE_P(Networks, IrcShortNickTest,
                         ::testing::Values(ShortNickCase{"ZvPlaye", ""}, ShortNickCase{"zvplayer", ""},
                                           ShortNickCase{"ZvPla", "Guest42"}, ShortNickCase{"ZvPlayer", "ZV^2"}));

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

// A thread that cannot be started (the system has none left) costs one query, not the server. Runs in a
// child process, which becomes an ordinary user (root is exempt from the thread limit) and lowers its
// thread limit below what it already runs. The child's exit code says which step failed.
int IdentWithoutThreads() {
  if (setgid(65534) != 0 || setuid(65534) != 0) return 2;  // nobody
  IdentServer ident;
  std::string error;
  if (!ident.Start(0, true, error)) return 3;
  rlimit limit{};
  if (getrlimit(RLIMIT_NPROC, &limit) != 0) return 4;
  const rlimit none{1, limit.rlim_max};
  if (setrlimit(RLIMIT_NPROC, &none) != 0) return 4;
  // No thread for the connection: it is closed unanswered and the server goes on.
  const std::string starved = Ask(ident.Port(), "6667 , 1234\r\n");
  const bool running = ident.Active();
  if (setrlimit(RLIMIT_NPROC, &limit) != 0) return 4;
  if (!starved.empty()) return 5;
  if (!running) return 6;
  if (Ask(ident.Port(), "6667 , 1234\r\n") != "6667, 1234 : USERID : UNIX : ZV\r\n") return 7;
  ident.Stop();
  return 0;
}

TEST(IdentServerTest, AFailedThreadStartLeavesTheQueryUnansweredAndTheServerRunning) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as an ordinary user";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(IdentWithoutThreads()), ::testing::ExitedWithCode(0), "");
}

// Threads of this process.
std::size_t ProcessThreads() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Anyone on the network may open the Ident port and say nothing: 300 such connections (each allowed the
// full minute for its query) keep the server at its few threads, and a real query is still answered.
TEST(IdentServerTest, FloodOfSilentConnectionsHoldsTheThreadsAndARealQueryIsAnswered) {
  IdentServer ident;
  std::string error;
  ASSERT_TRUE(ident.Start(0, true, error)) << error;
  const std::size_t before = ProcessThreads();
  std::size_t most = before;
  std::vector<std::unique_ptr<net::TcpConnection>> flood;
  for (int i = 0; i < 300; ++i) {
    auto connection = net::TcpConnection::Connect("127.0.0.1", ident.Port(), 5000, error);
    ASSERT_TRUE(connection) << i << ": " << error;
    flood.push_back(std::move(connection));
    most = std::max(most, ProcessThreads());
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the server takes the last ones
  most = std::max(most, ProcessThreads());
  EXPECT_LE(most, before + MaxIdentConnections);
  EXPECT_LE(ident.ConnectionThreads(), MaxIdentConnections);
  EXPECT_EQ(Ask(ident.Port(), "6667 , 1234\r\n"), "6667, 1234 : USERID : UNIX : ZV\r\n");
  ident.Stop();
  EXPECT_EQ(ProcessThreads(), before - 1) << "the accepting thread and every connection thread are joined";
}

}  // namespace
}  // namespace irc
