/*
 * Keeps one IRC relay per process, turns raw IRC lines into game console text and queues them for
 * the game. Attach gives the relay its client and routes the client's events to the IdIRC
 * handlers; until then the timer handler does nothing. The tmrJoin timer and the client's events
 * pass control back and forth: a tick connects or joins, a connect arms the timer, a join stops it
 * and a disconnect restarts it. Received lines collect in IrcQueue behind two fixed opening lines
 * until TakeGameLines hands them over and puts the opening back.
 */
#include "irc/irc_relay.h"

#include "core/lifecycle.h"
#include "core/main_window.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/text.h"
#include "core/version.h"
#include "game/out_file.h"

namespace irc {
namespace {

// A function-local static, so the pointer exists before its first use by Relay or ResetRelay; it
// starts empty.
std::unique_ptr<IrcRelay>& Instance() {
  static std::unique_ptr<IrcRelay> relay;
  return relay;
}

// The German letters of Windows-1252 written out in ASCII, in one pass over the text.
std::string WithGermanLettersWrittenOut(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    switch (static_cast<unsigned char>(c)) {
      case 0xE4:
        result += "ae";
        break;
      case 0xF6:
        result += "oe";
        break;
      case 0xFC:
        result += "ue";
        break;
      case 0xDF:
        result += "ss";
        break;
      case 0xC4:
        result += "Ae";
        break;
      case 0xD6:
        result += "Oe";
        break;
      case 0xDC:
        result += "Ue";
        break;
      default:
        result += c;
    }
  }
  return result;
}

// Cuts to at most 15 characters; shorter text stays whole.
std::string First15(const std::string& text) { return text.substr(0, 15); }

}  // namespace

// Any empty text field or a port of 0 makes the relay incomplete, even when IRCenable is set.
bool RelayComplete(const core::Settings& s) {
  return s.IRCenable && !s.IRCHost.empty() && !s.IRCChannel.empty() && !s.IRCNick.empty() && !s.IRCAltNick.empty() &&
         !s.IRCUserName.empty() && !s.IRCRealName.empty() && s.IRCPort != 0;
}

std::optional<std::string> RelayText(const std::string& line) {
  const auto bang = line.find('!');
  if (bang == std::string::npos) return std::nullopt;
  // The nick lies between the line's first character (the prefix colon) and the '!'; min(1, bang)
  // keeps the start at 0 when the '!' comes first. E.g. ":Bob!b@h PRIVMSG ..." has bang 4 and
  // gives "Bob".
  const std::string nick = line.substr(std::min<std::size_t>(1, bang), bang - std::min<std::size_t>(1, bang));
  std::string rest = line.substr(bang + 1);
  // The part after the '!' is user and host; the command starts after its first blank.
  const auto blank = rest.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  rest.erase(0, blank + 1);

  std::string text;
  if (core::StartsWith(rest, "PRIVMSG ")) {
    text = rest.size() > 9 ? rest.substr(9) : "";
    const auto colon = text.find(" :");
    // Without " :" the text stays as cut, with no nick in front.
    if (colon != std::string::npos) text = nick + ": " + text.substr(colon + 2);
  } else if (core::StartsWith(rest, "NICK :")) {
    text = nick + " is now known as " + rest.substr(6);
  } else if (core::StartsWith(rest, "JOIN :")) {
    text = nick + " joins the channel.";
  } else if (core::StartsWith(rest, "QUIT :")) {
    text = nick + " quits the channel.";
  }
  // Any other command, and a PRIVMSG no longer than its head, gives no text and so no relay line.
  if (text.empty()) return std::nullopt;
  // A quote, carriage return or NUL inside a line would end the echo line in out.cfg and start a command.
  return WithGermanLettersWrittenOut(core::ConsoleText(text));
}

IrcRelay::IrcRelay() = default;

// closing_ is set first so that events raised while the Ident server stops and the client
// disconnects are ignored by the handlers.
IrcRelay::~IrcRelay() {
  closing_ = true;
  if (ident_) ident_->Stop();
  if (client_) client_->Disconnect();
}

void IrcRelay::Attach(platform::MessagePump& pump) {
  attached_ = true;
  closing_ = false;
  // A second Attach replaces the client and destroys the old one. The handlers capture this, which
  // holds because the relay owns the client.
  client_ = std::make_unique<IrcClient>(pump);
  client_->versionReply = std::string("Zandrovel ") + core::HomePage;
  client_->events.onReceive = [this](const std::string& line) { IdIRCReceive(line); };
  client_->events.onConnected = [this] { IdIRCConnected(); };
  client_->events.onJoined = [this] { IdIRCJoined(); };
  client_->events.onDisconnect = [this] { IdIRCDisconnect(); };
}

void IrcRelay::tmrJoinTimer() {
  if (!attached_ || closing_) return;
  const core::Settings& s = core::S();
  core::LogLine("");
  std::string error;
  // Connected but not joined: the interval becomes JoinRetryInterval, so a failed join is tried
  // again each tick until IdIRCJoined stops the timer.
  if (client_->Connected()) {
    core::Timers().tmrJoin.SetInterval(JoinRetryInterval);
    core::LogLine("Joining IRC channel " + s.IRCChannel + " ...");
    if (!client_->Join(s.IRCChannel, error) ||
        !client_->Action(s.IRCChannel,
                         std::string("is a ZV ") + core::ProgramVersion + " IRC client. " + core::HomePage, error))
      core::LogLine("ERROR while joining IRC channel ! (\"" + error + "\")");
    return;
  }
  client_->host = s.IRCHost;
  client_->port = static_cast<std::uint16_t>(s.IRCPort);
  client_->nick = First15(s.IRCNick);
  client_->userName = s.IRCUserName;
  client_->altNick = First15(s.IRCAltNick);
  client_->realName = First15(s.IRCRealName);
  client_->socks = IdSocksInfo;
  client_->connectTimeoutMs = ConnectTimeoutMs;
  // A new connection attempt drops lines still queued from an earlier one, together with their
  // skipped count.
  IrcQueue = {"developer 1", "echo"};
  skipped_ = 0;

  // A running Ident server is stopped on each attempt; it is started again only while IRCIdent is
  // set.
  if (ident_) ident_->Stop();
  if (s.IRCIdent) {
    if (!ident_) ident_ = std::make_unique<IdentServer>();
    if (ident_->Start(IdentPort, false, error)) {
      core::LogLine("IRC Ident server activated.");
    } else {
      core::LogLine("ERROR while activating Ident server ! (\"" + error + "\")");
    }
  }
  core::LogLine("Connecting to IRC (" + s.IRCHost + ":" + std::to_string(s.IRCPort) + ") ...");
  // A close ends the connect at once: no error then, the program is on its way out.
  if (!client_->Connect(error) && !core::Closing())
    core::LogLine("ERROR while connecting to IRC ! (\"" + error + "\")");
}

void IrcRelay::IdIRCReceive(const std::string& line) {
  if (closing_) return;
  core::DebugLine(line);
  const auto text = RelayText(line);
  if (!text) return;
  IrcQueue.push_back(game::Tagged("[IRC] " + *text));
  // Above 2 + MaxQueuedLines the oldest received line goes, never the two opening lines: with 70
  // lines received between hand-overs, 64 stay and skipped_ reaches 6.
  if (IrcQueue.size() > 2 + MaxQueuedLines) {
    IrcQueue.erase(IrcQueue.begin() + 2);
    ++skipped_;
  }
  core::LogLine("[IRC] " + *text);
}

std::vector<std::string> IrcRelay::TakeGameLines() {
  // Only the two opening lines are there: nothing was received, and the game gets no lines.
  if (IrcQueue.size() <= 2) return {};
  std::vector<std::string> lines = std::move(IrcQueue);
  IrcQueue = {"developer 1", "echo"};
  if (skipped_ > 0) {
    // The note goes right after the opening lines, ahead of the kept lines, e.g. "[IRC] 6 older
    // lines skipped.".
    lines.insert(lines.begin() + 2, game::Tagged("[IRC] " + std::to_string(skipped_) + " older lines skipped."));
    skipped_ = 0;
  }
  // The hand-over ends with developer 0 and echo, its opening lines in reverse order.
  lines.push_back("developer 0");
  lines.push_back("echo");
  return lines;
}

void IrcRelay::IdIRCConnected() {
  if (closing_ || !attached_) return;
  // After a connect, the first join attempt waits JoinFirstInterval, the shorter of the two
  // intervals.
  core::Timers().tmrJoin.SetInterval(JoinFirstInterval);
  core::Timers().tmrJoin.SetEnabled(true);
}

void IrcRelay::IdIRCJoined() {
  if (closing_ || !attached_) return;
  core::Timers().tmrJoin.SetEnabled(false);
}

void IrcRelay::IdIRCDisconnect() {
  if (closing_ || !attached_) return;
  // The interval stays as it was last set, so the next tick reconnects after that wait.
  core::Timers().tmrJoin.SetEnabled(true);
}

bool IrcRelay::IrcSay(const std::string& text) {
  // Not connected counts as success: the caller gets false only for a send that failed.
  if (!client_ || !client_->Connected()) return true;
  std::string error;
  return client_->Say(core::S().IRCChannel, text, error);
}

void IrcRelay::Close() {
  closing_ = true;
  if (ident_) ident_->Stop();
  // With no connection there is nothing to quit; the Ident server is already stopped.
  if (!client_ || !client_->Connected()) return;
  std::string error;
  client_->Quit("", error);
  // Also after a failed quit line: the reader must not outlive the window it hands its lines to.
  client_->Disconnect();
}

IrcRelay& Relay() {
  // Created on first use; ResetRelay replaces it, and the old relay's destructor disconnects it.
  if (!Instance()) Instance() = std::make_unique<IrcRelay>();
  return *Instance();
}

void ResetRelay() { Instance() = std::make_unique<IrcRelay>(); }

bool IrcSay(const std::string& text) { return Relay().IrcSay(text); }

}  // namespace irc
