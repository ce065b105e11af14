// When the answers to `status` reach the console. The server answers over the network, so a reply never shows
// before the command line that asked for it has finished. A test may hold the reply back for a number of
// condumps, or make the server never answer.
#pragma once

#include <string>
#include <vector>

namespace hlsim {

class StatusReplies {
 public:
  // never: no reply ever comes. heldDumps: the reply waits for this many condumps written after the asking line.
  StatusReplies(bool never, int heldDumps) : never_(never), heldDumps_(heldDumps) {}

  void Requested();
  void DumpWritten();
  // The outermost command line (a typed line, a script, a key binding) has finished: how many replies are due.
  int LineFinished();

 private:
  struct Pending {
    bool lineFinished = false;
    int dumpsLeft = 0;
  };

  bool never_;
  int heldDumps_;
  std::vector<Pending> pending_;
};

// A plausible reply of a server with three players, for tests that need no particular one.
std::vector<std::string> DefaultStatusReply();
// The same as today's Steam client shows it: Steam ids and placeholders, an HLTV row, no address column, a
// time with hours and a two-digit slot number.
std::vector<std::string> SteamStatusReply();

}  // namespace hlsim
