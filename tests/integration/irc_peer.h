// The IRC side of the network tests: the relay's settings for a server of the tests, a fixture that runs
// the relay in a fake main window, and a second IRC user: a plain connection that registers,
// joins, says things and waits for lines from the server, answering its PINGs.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/settings.h"
#include "irc/irc_relay.h"
#include "platform/sockets.h"
#include "support/program_fixture.h"

namespace testing_support {

// A complete relay configuration for a server of the tests on loopback, Ident off.
inline void UseTestRelaySettings(std::uint16_t port) {
  core::Settings& s = core::S();
  s.IRCenable = true;
  s.IRCHost = "127.0.0.1";
  s.IRCPort = port;
  s.IRCNick = "ZvPlayer";
  s.IRCAltNick = "ZvOther";
  s.IRCUserName = "zvuser";
  s.IRCRealName = "Player";
  s.IRCIdent = false;
}

// The relay attached to a fake main window; closed after each test. The test thread plays the
// window thread: it holds the hand-over lock while it acts, as the window thread does not handle IRC lines
// while it runs a timer.
class RelayTest : public ProgramTest {
 protected:
  RelayTest() { Use(logPane); }
  // waitMs: how long WaitUntil waits.
  explicit RelayTest(int waitMs) : waitMs_(waitMs) { Use(logPane); }
  void TearDown() override { relay.Close(); }

  // The settings for a server of the tests on this port; the relay joins the window.
  void AttachRelay(std::uint16_t port) {
    UseTestRelaySettings(port);
    relay.Attach(pump);
  }
  template <typename Work>
  auto Window(Work work) {
    std::lock_guard<std::mutex> lock(pump.synchronizeMutex);
    return work();
  }
  template <typename Condition>
  bool WaitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs_);
    while (std::chrono::steady_clock::now() < deadline) {
      if (Window(condition)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  // One tick of the join timer.
  void Tick() {
    Window([&] { relay.tmrJoinTimer(); });
  }

  irc::IrcRelay relay;

 private:
  int waitMs_;
};

class IrcPeer {
 public:
  // Connects and registers with the nick; ok() tells whether the server welcomed it.
  IrcPeer(std::uint16_t port, const std::string& nick) {
    std::string error;
    connection_ = platform::net::TcpConnection::Connect("127.0.0.1", port, 5000, error);
    if (!connection_) return;
    Send("NICK " + nick);
    Send("USER " + nick + " 0 * :Test peer");
    ok_ = !WaitLine(" 001 ").empty();
  }
  bool ok() const { return ok_; }

  void Send(const std::string& line) {
    std::string error;
    connection_->SendAll(line + "\r\n", error);
  }
  bool Join(const std::string& channel) {
    Send("JOIN " + channel);
    return !WaitLine(" 366 ").empty();  // end of the names list: the join stands
  }

  // The first line received from now on that contains the text; empty after the time-out.
  std::string WaitLine(const std::string& text, int ms = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      for (std::size_t end; (end = buffer_.find("\r\n")) != std::string::npos;) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        lines.push_back(line);
        if (line.rfind("PING ", 0) == 0) Send("PONG " + line.substr(5));
        if (line.find(text) != std::string::npos) return line;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0) return "";
      char chunk[4096];
      std::string error;
      const long got = connection_->Receive(chunk, sizeof chunk, static_cast<std::uint32_t>(left), error);
      if (got == 0) return "";
      if (got > 0) buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  std::vector<std::string> lines;  // every line read so far

 private:
  std::unique_ptr<platform::net::TcpConnection> connection_;
  std::string buffer_;
  bool ok_ = false;
};

}  // namespace testing_support
