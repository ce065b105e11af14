#include "status_replies.h"

#include <algorithm>

namespace hlsim {

void StatusReplies::Requested() {
  if (!never_) pending_.push_back(Pending{false, heldDumps_});
}

void StatusReplies::DumpWritten() {
  // Dumps of the asking line itself do not count: the reply could not have arrived before them anyway.
  for (Pending& reply : pending_)
    if (reply.lineFinished && reply.dumpsLeft > 0) --reply.dumpsLeft;
}

int StatusReplies::LineFinished() {
  for (Pending& reply : pending_) reply.lineFinished = true;
  auto due =
      std::remove_if(pending_.begin(), pending_.end(), [](const Pending& reply) { return reply.dumpsLeft == 0; });
  const int count = static_cast<int>(pending_.end() - due);
  pending_.erase(due, pending_.end());
  return count;
}

std::vector<std::string> DefaultStatusReply() {
  return {
      "hostname:  Hlsim Test Server",
      "version :  47/1.1.2.1 2536 secure",
      "tcp/ip  :  127.0.0.1:27015",
      "map     :  de_dust2 at: 0 x, 0 y, 0 z",
      "players :  3 active (16 max)",
      "#      name userid uniqueid frag time ping loss adr",
      "#  1 \"Player One\"   12 123456  3 10:02  45    0 1.2.3.4:27005",
      "#  2 \"Second Man\"   13 234567  0 05:41  60    0 5.6.7.8:27005",
      "#  3 \"Third\"   14 345678  7 01:15  30    0 9.10.11.12:27005",
      "3 users",
  };
}

std::vector<std::string> SteamStatusReply() {
  return {
      "hostname:  Hlsim Steam Server",
      "version :  48/1.1.2.7/Stdio 8684 secure  (10)",
      "tcp/ip  :  127.0.0.1:27015",
      "map     :  de_dust2 at: 0 x, 0 y, 0 z",
      "players :  5 active (32 max)",
      "",
      "#      name userid uniqueid frag time ping loss adr",
      "# 1 \"Player One\" 12 STEAM_0:1:12345   3 10:02   45    0",
      "# 2 \"Second Man\" 13 STEAM_0:0:777   0  5:41   60    0",
      "# 3 \"HLTV Proxy\" 14 HLTV hltv:0/128 delay:30 1:02:03    0    0",
      "# 4 \"Bot Bob\" 15 BOT   1 30:00    0    0",
      "#10 \"LAN Guy\" 21 STEAM_ID_LAN   2  0:30    5    0",
      "5 users",
  };
}

}  // namespace hlsim
