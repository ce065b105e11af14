/*
 * Checks the IRC relay from several sides. RelayText turns raw server lines into console text, and
 * IdIRCReceive queues that text for the game and logs it. The join timer follows the client's
 * connect, join and disconnect events, and Close stops the relay. Settings are checked for
 * completeness, ident queries are answered, and proxy settings become a SocksInfo. Start, exit and
 * the zvirc console command are driven through the main form. The fixtures pick their fakes with
 * Use, and ResetRelay runs in both constructor and destructor, so the shared Relay() starts each
 * test fresh and leaves nothing behind.
 */
#include "irc/irc_relay.h"

#include "app/main_form.h"
#include "console/poller.h"
#include "irc/ident_server.h"
#include "support/program_fixture.h"

namespace irc {
namespace {

// One row: a raw server line, and either the console text RelayText must give or nullopt when the
// line is not relayed.
struct ReceiveCase {
  std::string line;
  std::optional<std::string> text;
};

// Only PRIVMSG, NICK, JOIN and QUIT are relayed. The nick is the text between the leading colon
// and "!", and a blank must follow the "!". Quotes and control bytes are dropped, so a CR can't
// split one message into two console lines.
TEST(RelayTextTest, Table) {
  const std::string bob = ":Bob!~bob@host.example.net ";
  // The row built with std::string(..., 24) keeps an embedded NUL after the "a", which a plain
  // literal would end at.
  const ReceiveCase cases[] = {
      {bob + "PRIVMSG #Brannowick :Hallo J\xFCrgen", "Bob: Hallo Juergen"},
      {bob + "PRIVMSG #Brannowick :say \"quoted\" things", "Bob: say quoted things"},
      {bob + "PRIVMSG #Brannowick :\xE4\xF6\xFC\xDF \xC4\xD6\xDC", "Bob: aeoeuess AeOeUe"},
      {bob + "PRIVMSG ZvPlayer :private words", "Bob: private words"},  // the target is not looked at
      {bob + "PRIVMSG #Brannowick :\x01VERSION\x01", "Bob: VERSION"},   // no control byte reaches the console
      {bob + "PRIVMSG #Brannowick :a\tb\nc\x1b[2J\x7f", "Bob: abc[2J"},
      {bob + "PRIVMSG #Brannowick no colon", "Brannowick no colon"},  // no " :": the rest after 9 characters
      {bob + "PRIVMSG #Brannowick :a :b", "Bob: a :b"},
      {bob + "NICK :Bobby", "Bob is now known as Bobby"},
      {bob + "JOIN :#Brannowick", "Bob joins the channel."},
      {bob + "QUIT :Ping timeout", "Bob quits the channel."},
      {bob + "PART #Brannowick", std::nullopt},
      {bob + "NOTICE ZvPlayer :hello", std::nullopt},
      {bob + "MODE #Brannowick +o Bob", std::nullopt},
      {bob + "KICK #Brannowick ZvPlayer :out", std::nullopt},
      {"PING :irc", std::nullopt},
      {":irc.example.net 001 ZvPlayer :Welcome", std::nullopt},  // no "!"
      {":Bob!nobodyhere", std::nullopt},                         // no blank after the "!"
      {bob + "PRIVMSG #Brannowick :\"\"", "Bob: "},
      {bob + "PRIVMSG #Brannowick :hi\rquit", "Bob: hiquit"},  // no second console line
      {bob + std::string("PRIVMSG #Brannowick :a\0b", 24), "Bob: ab"},
      {"!x PRIVMSG #c :odd", ": odd"},  // a "!" first: an empty nick
      {"", std::nullopt},
  };
  // Streaming the line names the failing row in the gtest output.
  for (const auto& c : cases) EXPECT_EQ(RelayText(c.line), c.text) << c.line;
}

class IrcRelayUnitTest : public testing_support::ProgramTest {
 protected:
  // Each test gets its own IrcRelay, attached to the fixture's pump, with log output going to the
  // fake log pane.
  IrcRelayUnitTest() {
    Use(logPane);
    relay.Attach(pump);
  }
  IrcRelay relay;
};

TEST_F(IrcRelayUnitTest, ReceivedLinesAreQueuedForTheGameAndLogged) {
  relay.IdIRCReceive(":Bob!~bob@h PRIVMSG #Brannowick :Hallo J\xFCrgen");
  relay.IdIRCReceive(":Bob!~bob@h PART #Brannowick");
  relay.IdIRCReceive("PING :irc");
  // For one relayed PRIVMSG the queue gets three commands, the last an echo of the prefixed text.
  // The PART and PING lines add nothing to it.
  EXPECT_EQ(relay.IrcQueue,
            (std::vector<std::string>{"developer 1", "echo", "echo \"[ZV] [IRC] Bob: Hallo Juergen\""}));
  EXPECT_EQ(logPane.lines, std::vector<std::string>{"[IRC] Bob: Hallo Juergen"});
}

TEST_F(IrcRelayUnitTest, DebugLogsEveryLineUnchanged) {
  // With OptDebug set, each raw line is logged as received, before any relayed text it produces.
  core::G().OptDebug = true;
  relay.IdIRCReceive("PING :irc");
  relay.IdIRCReceive(":Bob!u@h JOIN :#Brannowick");
  EXPECT_EQ(logPane.lines,
            (std::vector<std::string>{"PING :irc", ":Bob!u@h JOIN :#Brannowick", "[IRC] Bob joins the channel."}));
}

TEST_F(IrcRelayUnitTest, TimerFollowsTheClientsEvents) {
  // A retry interval is set first to show that a connect resets the timer to JoinFirstInterval.
  timers.tmrJoin.SetInterval(JoinRetryInterval);
  relay.IdIRCConnected();
  EXPECT_TRUE(timers.tmrJoin.enabled());
  EXPECT_EQ(timers.tmrJoin.interval(), JoinFirstInterval);
  relay.IdIRCJoined();
  EXPECT_FALSE(timers.tmrJoin.enabled());
  timers.tmrJoin.SetInterval(JoinRetryInterval);
  // The interval must also reach the main window's platform timer, not only the relay's timer
  // object.
  relay.IdIRCDisconnect();  // on again, keeping the interval in force
  EXPECT_TRUE(timers.tmrJoin.enabled());
  EXPECT_EQ(timers.tmrJoin.interval(), JoinRetryInterval);
  EXPECT_EQ(mainWindow.timers[platform::TimerId::Join].interval, JoinRetryInterval);
}

TEST_F(IrcRelayUnitTest, AfterCloseEventsChangeNothing) {
  // After Close, a disconnect does not re-arm the timer, and received lines and timer ticks log
  // nothing.
  relay.Close();
  relay.IdIRCDisconnect();
  relay.IdIRCReceive(":Bob!u@h JOIN :#Brannowick");
  relay.tmrJoinTimer();
  EXPECT_FALSE(timers.tmrJoin.enabled());
  EXPECT_TRUE(logPane.lines.empty());
}

TEST(RelayCompleteTest, EveryFieldIsNeeded) {
  // Only five fields are set, so the default Settings must already hold a host, a channel and a
  // non-zero port for the relay to count as complete.
  core::Settings s;
  s.IRCenable = true;
  s.IRCNick = "a";
  s.IRCAltNick = "b";
  s.IRCUserName = "c";
  s.IRCRealName = "d";
  EXPECT_TRUE(RelayComplete(s));
  // Each lambda empties exactly one field on a fresh copy, so every check lacks a single field.
  for (auto clear : std::vector<void (*)(core::Settings&)>{
           [](core::Settings& t) { t.IRCenable = false; }, [](core::Settings& t) { t.IRCHost.clear(); },
           [](core::Settings& t) { t.IRCChannel.clear(); }, [](core::Settings& t) { t.IRCNick.clear(); },
           [](core::Settings& t) { t.IRCAltNick.clear(); }, [](core::Settings& t) { t.IRCUserName.clear(); },
           [](core::Settings& t) { t.IRCRealName.clear(); }, [](core::Settings& t) { t.IRCPort = 0; }}) {
    core::Settings t = s;
    clear(t);
    EXPECT_FALSE(RelayComplete(t));
  }
}

TEST(IdentAnswerTest, Table) {
  // A query is two decimal ports from 1 to 65535 joined by a comma. Blanks and a trailing CR are
  // allowed, and the answer rewrites the pair as "a, b". A missing comma, a zero or a port above
  // 65535 gives no answer.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"6667 , 1234", "6667, 1234 : USERID : UNIX : ZV"},
      {"6667,1234\r", "6667, 1234 : USERID : UNIX : ZV"},
      {" 113 , 65535 ", "113, 65535 : USERID : UNIX : ZV"},
      {"6667 1234", std::nullopt},
      {"0 , 1234", std::nullopt},
      {"6667 , 65536", std::nullopt},
      {"a , b", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [query, answer] : cases) EXPECT_EQ(IdentAnswer(query), answer) << query;
}

TEST(SocksInfoTest, TypeSelectsTheVersion) {
  core::Settings s;
  s.SocksHost = "proxy";
  s.SocksPort = 1081;
  s.SocksAuth = true;
  s.SocksUser = "u";
  s.SocksPass = "p";
  // SocksType 0 to 3 pick the version, and any other number gives None. Host, port and credentials
  // are copied whatever the version.
  const std::pair<int, SocksVersion> cases[] = {{0, SocksVersion::None},    {1, SocksVersion::Socks4},
                                                {2, SocksVersion::Socks4a}, {3, SocksVersion::Socks5},
                                                {4, SocksVersion::None},    {-1, SocksVersion::None}};
  for (const auto& [type, version] : cases) {
    s.SocksType = type;
    const SocksInfo info = SocksInfoFromSettings(s);
    EXPECT_EQ(info.version, version) << type;
    EXPECT_EQ(info.host, "proxy");
    EXPECT_EQ(info.port, 1081);
    EXPECT_TRUE(info.auth);
    EXPECT_EQ(info.user, "u");
    EXPECT_EQ(info.pass, "p");
  }
}

// Start and exit of the main window.
class RelayLifeTest : public testing_support::ProgramTest {
 protected:
  RelayLifeTest() {
    Use(process, pump, desktop, store, mainWindow, logPane, menus, tray, screen);
    // Routes the fake main window's events to the form, so OnTimer and FormClose reach it.
    mainWindow.events_ = &form;
    ResetRelay();
  }
  ~RelayLifeTest() override { ResetRelay(); }
  app::MainForm form;
};

TEST_F(RelayLifeTest, StartFillsTheSocksParametersAndTimesTheFirstTickOnlyForACompleteRelay) {
  // Type 2 is read back as Socks4a. With no port stored, 1080 is used.
  auto& key = store.Key(core::SettingsKeyPath);
  key["SocksType"] = testing_support::FakeUserStore::Dword(2);
  key["SocksHost"] = testing_support::FakeUserStore::Text("proxy.example.net");
  key["IRCenable"] = testing_support::FakeUserStore::Dword(1);
  key["IRCNick"] = testing_support::FakeUserStore::Text("Nick");
  key["IRCUserName"] = testing_support::FakeUserStore::Text("user");
  key["IRCRealName"] = testing_support::FakeUserStore::Text("Real");
  form.FormCreate();
  EXPECT_EQ(Relay().IdSocksInfo.version, SocksVersion::Socks4a);
  EXPECT_EQ(Relay().IdSocksInfo.host, "proxy.example.net");
  EXPECT_EQ(Relay().IdSocksInfo.port, 1080);
  EXPECT_FALSE(timers.tmrJoin.enabled());  // no alternative nick: the relay does not start

  // Closing while not connected: no quit line, no message.
  const auto logged = logPane.lines.size();
  form.FormClose();
  EXPECT_EQ(logPane.lines.size(), logged);
}

TEST_F(RelayLifeTest, JoinTimerTickRunsTheRelay) {
  // Port 1 on the local host has no listener, so the tick logs a connect attempt and then an
  // error.
  core::S().IRCHost = "127.0.0.1";
  core::S().IRCPort = 1;  // nobody listens there
  core::S().IRCIdent = false;
  Relay().Attach(pump);
  form.OnTimer(platform::TimerId::Join);
  ASSERT_EQ(logPane.lines.size(), 3u);
  EXPECT_EQ(logPane.lines[1], "Connecting to IRC (127.0.0.1:1) ...");
  // rfind with start 0 checks only the prefix, since the error text after it comes from the socket
  // layer.
  EXPECT_EQ(logPane.lines[2].rfind("ERROR while connecting to IRC ! (\"", 0), 0u) << logPane.lines[2];
}

// The zvirc command of the game console.
class ZvIrcTest : public testing_support::ProgramTest {
 protected:
  ZvIrcTest() {
    Use(calendar, pump, desktop, logPane);
    // The fake desktop holds a game window, but it is not in front, so answers are left waiting.
    desktop.topWindows["Half-Life"] = 0x77;
    ResetRelay();
  }
  ~ZvIrcTest() override { ResetRelay(); }
};

TEST_F(ZvIrcTest, NotConnectedSaysNothingAndAnswersEmpty) {
  // A condump line starting with "]zvirc" is the command. Everything after it, including "zvadd 1
  // x", is its text.
  dir.Write("condump000.txt", "]zvirc   hello zvadd 1 x \r\n");
  console::tmrCondumpCheckTimer();
  EXPECT_EQ(dir.Read("out.cfg"), "\r\n");  // an answer that holds nothing
  // The game is not in front in this test: the answer waits, and the log pane says so.
  EXPECT_EQ(logPane.lines, (std::vector<std::string>{"", "[13.12.2026 20:15:00] zvirc",
                                                     "The game is not in front: the answer waits until you press F12 "
                                                     "in the game."}));
  EXPECT_FALSE(dir.Has("custom.cfg"));  // a zvadd inside the text is no command
}

}  // namespace
}  // namespace irc
