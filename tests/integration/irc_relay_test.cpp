// The IRC relay against a real ngIRCd on loopback, with a second user of the test in the channel.
#include "irc/irc_relay.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "console/dump_files.h"
#include "core/lifecycle.h"
#include "core/version.h"
#include "irc_peer.h"
#include "platform/sockets.h"
#include "support/program_fixture.h"
#include "test_servers.h"

namespace irc {
namespace {

using testing_support::IrcPeer;

const std::string kGreeting =
    "PRIVMSG #Brannowick :\x01"
    "ACTION is a ZV " +
    std::string(core::ProgramVersion) + " IRC client. http://www.zandrovel.net\x01";

class IrcRelayTest : public testing_support::RelayTest {
 protected:
  IrcRelayTest() : RelayTest(10000) {}
  void SetUp() override {
    ASSERT_TRUE(server.ok()) << "ngircd did not start";
    AttachRelay(server.port());
  }

  bool Logged(const std::string& line) {
    return std::find(logPane.lines.begin(), logPane.lines.end(), line) != logPane.lines.end();
  }
  bool Queued(const std::string& line) {
    const auto& queue = relay.IrcQueue;
    return std::find(queue.begin(), queue.end(), line) != queue.end();
  }
  // Ticks until the relay has joined the channel.
  void ConnectAndJoin() {
    Tick();
    // The timer's ten seconds give the registration time; the test waits for it instead.
    ASSERT_TRUE(WaitUntil([&] { return relay.client()->Registered(); }));
    Tick();
    ASSERT_TRUE(WaitUntil([&] { return !timers.tmrJoin.enabled(); })) << "no own join";
  }

  testing_support::Ngircd server;
  SocksInfo IdSocksInfo_;
};

TEST_F(IrcRelayTest, ConnectsJoinsGreetsAndRelaysBothWays) {
  IrcPeer bob(server.port(), "Bob");
  ASSERT_TRUE(bob.ok());
  ASSERT_TRUE(bob.Join("#Brannowick"));
  timers.tmrJoin.SetEnabled(true);

  Tick();
  EXPECT_TRUE(
      Window([&] { return Logged("Connecting to IRC (127.0.0.1:" + std::to_string(server.port()) + ") ..."); }));
  // Connected: the join attempt follows ten seconds later.
  EXPECT_TRUE(timers.tmrJoin.enabled());
  EXPECT_EQ(timers.tmrJoin.interval(), 10000u);
  EXPECT_EQ(relay.IrcQueue, (std::vector<std::string>{"developer 1", "echo"}));

  Tick();
  EXPECT_TRUE(Window([&] { return Logged("Joining IRC channel #Brannowick ..."); }));
  EXPECT_EQ(timers.tmrJoin.interval(), 60000u);
  ASSERT_TRUE(WaitUntil([&] { return !timers.tmrJoin.enabled(); })) << "the own join switches the timer off";
  EXPECT_TRUE(WaitUntil([&] { return Queued("echo \"[ZV] [IRC] ZvPlayer joins the channel.\""); }));
  EXPECT_NE(bob.WaitLine(kGreeting), "");

  bob.Send("PRIVMSG #Brannowick :Hallo J\xFCrgen, \"gr\xFC\xDF dich\"");
  EXPECT_TRUE(WaitUntil([&] { return Queued("echo \"[ZV] [IRC] Bob: Hallo Juergen, gruess dich\""); }));
  EXPECT_TRUE(Window([&] { return Logged("[IRC] Bob: Hallo Juergen, gruess dich"); }));

  EXPECT_TRUE(Window([&] { return relay.IrcSay("hello from the game"); }));
  EXPECT_NE(bob.WaitLine("PRIVMSG #Brannowick :hello from the game"), "");

  bob.Send("PRIVMSG ZvPlayer :\x01VERSION\x01");
  EXPECT_NE(bob.WaitLine("NOTICE Bob :\x01VERSION Zandrovel http://www.zandrovel.net\x01"), "");
  bob.Send(
      "PRIVMSG ZvPlayer :\x01"
      "CLIENTINFO\x01");
  EXPECT_NE(bob.WaitLine("NOTICE Bob :\x01"
                         "CLIENTINFO Zandrovel http://www.zandrovel.net\x01"),
            "");

  bob.Send("NICK Bobby");
  EXPECT_TRUE(WaitUntil([&] { return Queued("echo \"[ZV] [IRC] Bob is now known as Bobby\""); }));
  bob.Send("QUIT :bye");
  EXPECT_TRUE(WaitUntil([&] { return Queued("echo \"[ZV] [IRC] Bobby quits the channel.\""); }));
}

TEST_F(IrcRelayTest, AnswersTheServersPing) {
  testing_support::Ngircd quick(2);  // pings after two idle seconds, drops the link 20 s later without a PONG
  ASSERT_TRUE(quick.ok());
  core::S().IRCPort = quick.port();
  core::G().OptDebug = true;  // the received lines are logged
  Tick();
  ASSERT_TRUE(WaitUntil([&] { return relay.client()->Connected(); }));
  ASSERT_TRUE(WaitUntil([&] {
    return std::any_of(logPane.lines.begin(), logPane.lines.end(),
                       [](const std::string& line) { return line.rfind("PING ", 0) == 0; });
  })) << "no PING";
  // A second ping comes only after the first was answered.
  ASSERT_TRUE(WaitUntil([&] {
    return std::count_if(logPane.lines.begin(), logPane.lines.end(),
                         [](const std::string& line) { return line.rfind("PING ", 0) == 0; }) >= 2;
  })) << "the PONG was not accepted";
  EXPECT_TRUE(Window([&] { return relay.client()->Connected(); }));
}

TEST_F(IrcRelayTest, NickTakenFallsBackToTheAlternativeNick) {
  IrcPeer holder(server.port(), "ZvPlayer");
  ASSERT_TRUE(holder.ok());
  ASSERT_TRUE(holder.Join("#Brannowick"));
  ConnectAndJoin();
  EXPECT_EQ(relay.client()->CurrentNick(), "ZvOther");
  EXPECT_NE(holder.WaitLine(":ZvOther!"), "");
  EXPECT_TRUE(Window([&] { return Logged("[IRC] ZvOther joins the channel."); }));
}

TEST_F(IrcRelayTest, BothNicksTakenDisconnectsAndTheTimerReconnects) {
  auto first = std::make_unique<IrcPeer>(server.port(), "ZvPlayer");
  IrcPeer second(server.port(), "ZvOther");
  ASSERT_TRUE(first->ok() && second.ok());
  timers.tmrJoin.SetEnabled(false);
  Tick();
  // The client gives up by itself: its disconnect event switches the timer on for the next attempt.
  ASSERT_TRUE(WaitUntil([&] { return !relay.client()->Connected() && timers.tmrJoin.enabled(); }));
  EXPECT_EQ(timers.tmrJoin.interval(), 10000u);

  first.reset();  // the nick becomes free
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ConnectAndJoin();
  EXPECT_EQ(relay.client()->CurrentNick(), "ZvPlayer");
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(),
                       "Connecting to IRC (127.0.0.1:" + std::to_string(server.port()) + ") ..."),
            2);
}

TEST_F(IrcRelayTest, LongNicksAndRealNamesAreCutTo15Characters) {
  core::S().IRCNick = "ABCDEFGHIJKLMNOPQRST";
  core::S().IRCRealName = "Realname of a long user";
  IrcPeer bob(server.port(), "Bob");
  ASSERT_TRUE(bob.ok());
  ASSERT_TRUE(bob.Join("#Brannowick"));
  ConnectAndJoin();
  EXPECT_NE(bob.WaitLine(":ABCDEFGHIJKLMNO!"), "");
  bob.Send("WHOIS ABCDEFGHIJKLMNO");
  const std::string whois = bob.WaitLine(" 311 ");
  EXPECT_EQ(whois.substr(whois.rfind(':')), ":Realname of a l") << whois;
}

TEST_F(IrcRelayTest, SayWhileNotConnectedDropsTheText) {
  EXPECT_TRUE(relay.IrcSay("nobody hears this"));
  EXPECT_TRUE(logPane.lines.empty());
}

TEST_F(IrcRelayTest, ExitQuitsTheChannelAndReturnsWhenTheServerIsGone) {
  IrcPeer bob(server.port(), "Bob");
  ASSERT_TRUE(bob.ok());
  ASSERT_TRUE(bob.Join("#Brannowick"));
  ConnectAndJoin();
  relay.Close();
  EXPECT_NE(bob.WaitLine(":ZvPlayer!"), "");
  EXPECT_NE(bob.WaitLine("QUIT"), "");
  EXPECT_FALSE(relay.client()->Connected());

  // Once closing, a late event changes nothing.
  relay.IdIRCDisconnect();
  EXPECT_FALSE(timers.tmrJoin.enabled());
}

TEST_F(IrcRelayTest, ExitAfterTheServerVanishedDoesNotHang) {
  ConnectAndJoin();
  server.Stop();
  relay.Close();  // returns: the quit line fails or goes nowhere, and the reader ends
  // A link lost without the client's own disconnect leaves the timer off: no reconnection in this run.
  EXPECT_FALSE(timers.tmrJoin.enabled());
}

// The relay's connection through real SOCKS servers: Dante for SOCKS 4, 4a and 5 without login,
// microsocks for SOCKS 5 with user name and password.
struct ProxyCase {
  SocksVersion version;
  bool login;
};

class IrcProxyTest : public IrcRelayTest, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(IrcProxyTest, JoinsThroughTheProxy) {
  const ProxyCase c = GetParam();
  std::unique_ptr<testing_support::Dante> dante;
  std::unique_ptr<testing_support::Microsocks> microsocks;
  std::unique_ptr<testing_support::Socks4aRelay> socks4a;  // Dante refuses SOCKS 4a requests
  std::uint16_t proxyPort = 0;
  if (c.login) {
    microsocks = std::make_unique<testing_support::Microsocks>("zvproxy", "s3cret");
    ASSERT_TRUE(microsocks->ok()) << "microsocks did not start";
    proxyPort = microsocks->port();
  } else if (c.version == SocksVersion::Socks4a) {
    socks4a = std::make_unique<testing_support::Socks4aRelay>();
    proxyPort = socks4a->port();
  } else {
    dante = std::make_unique<testing_support::Dante>();
    ASSERT_TRUE(dante->ok()) << "danted did not start";
    proxyPort = dante->port();
  }
  IdSocksInfo_ = {c.version, "127.0.0.1", proxyPort, c.login, "zvproxy", "s3cret"};
  relay.IdSocksInfo = IdSocksInfo_;
  IrcPeer bob(server.port(), "Bob");
  ASSERT_TRUE(bob.ok());
  ASSERT_TRUE(bob.Join("#Brannowick"));
  ConnectAndJoin();
  EXPECT_NE(bob.WaitLine(kGreeting), "");
  if (socks4a) {
    EXPECT_EQ(socks4a->requestedHost(), "127.0.0.1");
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, IrcProxyTest,
                         ::testing::Values(ProxyCase{SocksVersion::Socks4, false},
                                           ProxyCase{SocksVersion::Socks4a, false},
                                           ProxyCase{SocksVersion::Socks5, false},
                                           ProxyCase{SocksVersion::Socks5, true}));

// The connect runs on the window thread: while it waits for a proxy that never answers, the window takes
// what others send it, and a close that arrives there ends the connect at once, without an error line.
TEST_F(IrcRelayTest, CloseWhileConnectingThroughASilentProxyEndsTheConnect) {
  std::string error;
  auto silent = platform::net::TcpListener::Listen(0, true, error);
  ASSERT_NE(silent, nullptr) << error;
  relay.IdSocksInfo = {SocksVersion::Socks5, "127.0.0.1", silent->Port(), false, "", ""};
  int waits = 0;
  pump.onProcessSentMessages = [&] {
    if (++waits == 5) core::BeginClosing();
  };
  const auto start = std::chrono::steady_clock::now();
  Tick();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(5000)) << "the connect ran on";
  EXPECT_GE(waits, 5);
  EXPECT_FALSE(relay.client()->Connected());
  for (const auto& line : logPane.lines) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
}

TEST_F(IrcRelayTest, ProxyRefusingTheLoginIsLoggedAndRetried) {
  testing_support::Microsocks microsocks("zvproxy", "s3cret");
  ASSERT_TRUE(microsocks.ok());
  relay.IdSocksInfo = {SocksVersion::Socks5, "127.0.0.1", microsocks.port(), true, "zvproxy", "wrong"};
  Tick();
  EXPECT_FALSE(relay.client()->Connected());
  EXPECT_TRUE(Logged("ERROR while connecting to IRC ! (\"Socks proxy refused the login.\")"));
  timers.tmrJoin.SetEnabled(true);
  Tick();  // the timer stays in charge
  EXPECT_EQ(std::count(logPane.lines.begin(), logPane.lines.end(),
                       "ERROR while connecting to IRC ! (\"Socks proxy refused the login.\")"),
            2);
  EXPECT_TRUE(timers.tmrJoin.enabled());
}

}  // namespace
}  // namespace irc
