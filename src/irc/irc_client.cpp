#include "irc/irc_client.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/lifecycle.h"

namespace irc {
namespace {

// ":prefix COMMAND params" split into the prefix's nick, the command and the parameters.
struct Message {
  std::string nick;
  std::string command;
  std::string params;
};

Message Parse(const std::string& line) {
  Message message;
  std::string rest = line;
  if (!rest.empty() && rest[0] == ':') {
    const auto blank = rest.find(' ');
    const std::string prefix = rest.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
    message.nick = prefix.substr(0, prefix.find('!'));
    rest = blank == std::string::npos ? "" : rest.substr(blank + 1);
  }
  const auto blank = rest.find(' ');
  message.command = rest.substr(0, blank);
  message.params = blank == std::string::npos ? "" : rest.substr(blank + 1);
  return message;
}

// The text after the first " :" of the parameters (or after a leading ":").
std::string Trailing(const std::string& params) {
  if (!params.empty() && params[0] == ':') return params.substr(1);
  const auto at = params.find(" :");
  return at == std::string::npos ? "" : params.substr(at + 2);
}

// The first parameter ("ZvPlayer" of "ZvPlayer :Welcome ...").
std::string FirstParam(const std::string& params) {
  if (!params.empty() && params[0] == ':') return params.substr(1);
  return params.substr(0, params.find(' '));
}

// Nicks compare without regard to case, "{}|^" being the lower case of "[]\~" (RFC 1459).
char FoldNickChar(char c) {
  if (c >= 'A' && c <= '^') return static_cast<char>(c + 32);
  return c;
}

bool SameNick(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldNickChar(x) == FoldNickChar(y); });
}

}  // namespace

std::vector<std::string> TakeIrcLines(std::string& pending) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    auto end = pending.find('\n', start);
    if (end == std::string::npos && pending.size() - start < IrcMaxLine) break;
    if (end == std::string::npos || end - start > IrcMaxLine) end = start + IrcMaxLine;
    std::string line = pending.substr(start, end - start);
    start = end < pending.size() && pending[end] == '\n' ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
  }
  pending.erase(0, start);  // once: taking the lines one by one from the front would cost the square
  return lines;
}

IrcClient::IrcClient(platform::MessagePump& pump) : pump_(pump) {}

IrcClient::~IrcClient() { Disconnect(); }

std::string IrcClient::CurrentNick() const {
  std::lock_guard<std::mutex> lock(nickMutex_);
  return currentNick_;
}

bool IrcClient::Connect(std::string& error) {
  Disconnect();
  // The connect runs on the window thread and may take long: meanwhile the window takes what others send
  // it, and a close ends the connect at once.
  platform::net::StopSignal stop;
  std::unique_ptr<platform::net::TcpConnection> connection;
  {
    platform::net::WaitPump pump([this, &stop] {
      pump_.ProcessSentMessages();
      if (core::Closing()) stop.Trigger();
    });
    connection = ConnectThrough(socks, host, port, connectTimeoutMs, error, &stop);
  }
  if (connection == nullptr) return false;
  connection_ = std::move(connection);
  {
    std::lock_guard<std::mutex> lock(nickMutex_);
    currentNick_ = nick;
  }
  registered_ = false;
  stopping_ = false;
  selfDisconnect_ = false;
  connected_ = true;
  if (!SendRaw("NICK " + nick, error) || !SendRaw("USER " + userName + " 0 * :" + realName, error)) {
    DropConnection();
    connection_.reset();
    return false;
  }
  if (events.onConnected) events.onConnected();
  readerDone_ = false;
  reader_ = std::thread([this] { ReadLoop(); });
  return true;
}

bool IrcClient::SendRaw(const std::string& line, std::string& error) {
  std::lock_guard<std::mutex> lock(sendMutex_);
  if (!connected_ || connection_ == nullptr) {
    error = "Not connected.";
    return false;
  }
  return connection_->SendAll(line + "\r\n", error);
}

void IrcClient::DropConnection() {
  connected_ = false;
  std::lock_guard<std::mutex> lock(sendMutex_);
  if (connection_ != nullptr) connection_->Shutdown();
}

void IrcClient::WaitForReader() {
  if (!reader_.joinable()) return;
  // The reader may be waiting for the window thread (this one) to take a line: keep handling messages.
  while (!readerDone_) {
    pump_.ProcessMessages();
    pump_.WaitForMessages(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  reader_.join();
}

void IrcClient::Disconnect() {
  stopping_ = true;
  DropConnection();
  WaitForReader();
  connection_.reset();
}

void IrcClient::ReadLoop() {
  std::string pending;
  char buffer[4096];
  std::string error;
  while (!stopping_) {
    const long got = connection_->Receive(buffer, sizeof buffer, 1000, error);
    if (got < 0 && error == platform::net::ReadTimedOut) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (const std::string& line : TakeIrcLines(pending)) {
      pump_.Synchronize([this, &line] {
        if (!stopping_) HandleLine(line);
      });
      if (stopping_ || selfDisconnect_) break;
    }
    if (selfDisconnect_) break;
  }
  connected_ = false;
  if (selfDisconnect_ && !stopping_) {
    pump_.Synchronize([this] {
      if (!stopping_ && events.onDisconnect) events.onDisconnect();
    });
  }
  readerDone_ = true;
}

void IrcClient::HandleLine(const std::string& line) {
  if (events.onReceive) events.onReceive(line);
  const Message message = Parse(line);
  std::string error;
  if (message.command == "PING") {
    SendRaw("PONG " + message.params, error);
  } else if (message.command == "001") {
    // The server welcomes the client by the nick it registered, which may be shorter than the one sent (a
    // network with a nick limit cuts it): only that nick is seen in the confirmation of the client's JOIN.
    const std::string registered = FirstParam(message.params);
    if (!registered.empty()) {
      std::lock_guard<std::mutex> lock(nickMutex_);
      currentNick_ = registered;
    }
    registered_ = true;
  } else if (!registered_ && (message.command == "431" || message.command == "432" || message.command == "433")) {
    // The nick was refused while registering: the alternative nick, then give up.
    const std::string current = CurrentNick();
    if (current != altNick && !altNick.empty()) {
      {
        std::lock_guard<std::mutex> lock(nickMutex_);
        currentNick_ = altNick;
      }
      SendRaw("NICK " + altNick, error);
    } else {
      selfDisconnect_ = true;
      DropConnection();
    }
  } else if (message.command == "NICK" && SameNick(message.nick, CurrentNick())) {
    std::lock_guard<std::mutex> lock(nickMutex_);
    currentNick_ = Trailing(message.params).empty() ? message.params : Trailing(message.params);
  } else if (message.command == "JOIN" && SameNick(message.nick, CurrentNick())) {
    if (events.onJoined) events.onJoined();
  } else if (message.command == "PRIVMSG") {
    const std::string text = Trailing(message.params);
    if (text.size() >= 2 && text.front() == '\x01' && text.back() == '\x01')
      HandleCtcp(message.nick, text.substr(1, text.size() - 2));
  }
}

void IrcClient::HandleCtcp(const std::string& sender, const std::string& text) {
  const std::string query = text.substr(0, text.find(' '));
  std::string reply;
  if (query == "VERSION" || query == "CLIENTINFO") {
    reply = versionReply;
  } else if (query != "FINGER" && query != "USERINFO") {
    return;
  }
  std::string error;
  SendRaw("NOTICE " + sender + " :\x01" + query + " " + reply + "\x01", error);
}

}  // namespace irc
