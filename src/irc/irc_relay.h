// Folder irc: the IRC relay: client, relay with its queue, Ident server, SOCKS, the IRC/proxy/say-command dialog rules.
//
// The IRC relay: one channel of an IRC server shown in the game console and spoken to with zvirc. The
// timer tmrJoin drives it: each tick connects when not connected and joins the channel when connected.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/settings.h"
#include "irc/ident_server.h"
#include "irc/irc_client.h"
#include "irc/socks.h"

namespace irc {

inline constexpr std::uint32_t JoinFirstInterval = 10000;
inline constexpr std::uint32_t JoinRetryInterval = 60000;
inline constexpr std::size_t MaxQueuedLines = 64;

// The relay runs only when it is enabled and every field of its connection is filled in.
bool RelayComplete(const core::Settings& settings);

// The game console text of a received line ("Bob: Hallo Juergen"), or nothing for lines the relay does not
// show. Quotes are removed and the German letters of Windows-1252 written out.
std::optional<std::string> RelayText(const std::string& line);

class IrcRelay {
 public:
  IrcRelay();
  ~IrcRelay();

  // The message pump the relay's client waits and hands over through; set in the main window's creation steps. Until
  // then the relay does nothing.
  void Attach(platform::MessagePump& pump);

  void tmrJoinTimer();
  void IdIRCReceive(const std::string& line);
  void IdIRCConnected();
  void IdIRCJoined();
  void IdIRCDisconnect();
  // Says the text in IRCChannel. Not connected: nothing happens. False when sending failed.
  bool IrcSay(const std::string& text);
  // Exit sequence: stops the Ident server, then quits and disconnects when connected. Events after this
  // are ignored.
  void Close();

  // Received lines waiting for the next hand-over to the game, after the two lines every hand-over starts
  // with. A flood keeps only the newest MaxQueuedLines.
  std::vector<std::string> IrcQueue = {"developer 1", "echo"};
  // The lines of the next hand-over to the game, the queue emptied (its two first lines put back); none
  // when no line waits. Lines dropped by a flood are counted in one tagged line before the others.
  std::vector<std::string> TakeGameLines();
  SocksInfo IdSocksInfo;          // filled from the settings at start
  std::uint16_t IdentPort = 113;  // the Ident port; tests use a free one
  std::uint32_t ConnectTimeoutMs = 20000;
  IrcClient* client() { return client_.get(); }

 private:
  bool attached_ = false;
  std::size_t skipped_ = 0;  // lines a flood pushed out of the queue since the last hand-over
  std::unique_ptr<IrcClient> client_;
  std::unique_ptr<IdentServer> ident_;
  bool closing_ = false;
};

// The main window's relay. ResetRelay closes it and starts afresh (tests).
IrcRelay& Relay();
void ResetRelay();

// The say operation of the zvirc command.
bool IrcSay(const std::string& text);

}  // namespace irc
