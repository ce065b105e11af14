// The IRC client of the relay (IRC as in RFC 1459): it connects (directly or through a SOCKS proxy),
// registers, answers PING and the CTCP queries, falls back to the alternative nick, and reads on a thread of
// its own. Every received line and every event is handed to the window thread through the message pump and handled
// there before the reader goes on.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "irc/socks.h"
#include "platform/message_pump.h"
#include "platform/sockets.h"

namespace irc {

// A line longer than this is handed over in pieces; servers send at most 512 bytes.
inline constexpr std::size_t IrcMaxLine = 16384;

// Takes the complete lines from the front of what was received (a line ends at LF, a CR before it goes;
// empty lines are skipped; a line longer than IrcMaxLine comes in pieces) and leaves the rest.
std::vector<std::string> TakeIrcLines(std::string& pending);

struct IrcClientEvents {
  std::function<void(const std::string&)> onReceive;  // every line, before the client's own processing
  std::function<void()> onConnected;
  std::function<void()> onJoined;      // the server confirmed the client's own JOIN
  std::function<void()> onDisconnect;  // the client disconnected itself
};

class IrcClient {
 public:
  explicit IrcClient(platform::MessagePump& pump);
  ~IrcClient();
  IrcClient(const IrcClient&) = delete;
  IrcClient& operator=(const IrcClient&) = delete;

  // Set before each connection.
  std::string host;
  std::uint16_t port = 6667;
  std::string nick = "Nick";
  std::string altNick = "OtherNick";
  std::string userName = "username";
  std::string realName = "Real name";
  SocksInfo socks;
  std::uint32_t connectTimeoutMs = 20000;
  // Replies to CTCP VERSION and CLIENTINFO; FINGER and USERINFO are answered with an empty text.
  std::string versionReply;
  IrcClientEvents events;

  // Window thread. Opens the connection, sends NICK and USER, fires the connected event and starts the
  // reader. False with error set when the connection cannot be made.
  bool Connect(std::string& error);
  bool Connected() const { return connected_; }
  // The server has welcomed the client (numeric 001).
  bool Registered() const { return registered_; }
  // The nick the server knows the client by: the one sent, then the one of the welcome (001), then the
  // one of every NICK change of the client's own.
  std::string CurrentNick() const;

  // Sends one line (the line end is added). False with error set on a failure or when not connected.
  bool SendRaw(const std::string& line, std::string& error);
  bool Join(const std::string& channel, std::string& error) { return SendRaw("JOIN " + channel, error); }
  bool Say(const std::string& target, const std::string& text, std::string& error) {
    return SendRaw("PRIVMSG " + target + " :" + text, error);
  }
  bool Action(const std::string& target, const std::string& text, std::string& error) {
    return SendRaw("PRIVMSG " + target +
                       " :\x01"
                       "ACTION " +
                       text + "\x01",
                   error);
  }
  bool Quit(const std::string& message, std::string& error) { return SendRaw("QUIT :" + message, error); }

  // Closes the connection and waits for the reader, handling window messages meanwhile so that a line the
  // reader is handing over cannot block it. Fires no disconnect event: that is only for a connection the
  // client ended itself.
  void Disconnect();

 private:
  void ReadLoop();
  void HandleLine(const std::string& line);  // window thread
  void HandleCtcp(const std::string& sender, const std::string& text);
  void DropConnection();
  void WaitForReader();

  platform::MessagePump& pump_;
  std::unique_ptr<platform::net::TcpConnection> connection_;
  std::mutex sendMutex_;
  std::thread reader_;
  std::atomic<bool> connected_{false};
  std::atomic<bool> readerDone_{true};
  std::atomic<bool> stopping_{false};        // Disconnect from the window thread: hand nothing more over
  std::atomic<bool> selfDisconnect_{false};  // the client ended the connection itself: report it
  std::atomic<bool> registered_{false};
  std::string currentNick_;
  mutable std::mutex nickMutex_;
};

}  // namespace irc
