/*
 * Carries out the last command found in a console dump. Dispatch picks a handler by exact name or
 * by prefix, and the handlers log the command under the dump's time from D() and answer the game
 * through game::SendAnswer. A check command only sets up the pending check in D() and asks for a
 * new dump; a later "status" command while an attempt is pending produces the report. The
 * anticheat announcement stores its ticket, host and port in D() and runs the anticheat timer
 * handlers.
 */
#include "dump/dispatcher.h"

#include <algorithm>
#include <vector>

#include "anticheat/anticheat_state.h"
#include "anticheat/capture.h"
#include "dump/announcement.h"
#include "dump/check_report.h"
#include "dump/custom_entries.h"
#include "dump/dump_state.h"
#include "dump/utility_commands.h"
#include "game/out_file.h"
#include "online/gametiger.h"
#include "online/irc_relay.h"
#include "platform/files.h"
#include "shell/globals.h"
#include "shell/runtime.h"
#include "shell/settings.h"
#include "shell/text.h"

namespace dump {
namespace {

using game::Tagged;

// An empty line, then the text stamped with the dump's time.
void LogCommand(const std::string& text) {
  // The blank line keeps each command's entries apart in the log pane.
  shell::LogLine("");
  shell::LogLine("[" + D().DumpTime + "] " + text);
}

// The text after a "]zvadd" or "]zvirc" line's command and the blank that follows it.
std::string ArgumentOf(const std::string& line) {
  // "]zvadd " and "]zvirc " are both seven characters with their blank, so the argument starts at
  // 7; a shorter line gives an empty argument, because substr would throw out_of_range past the
  // end.
  return shell::Trim(line.substr(std::min<std::size_t>(7, line.size())));
}

void CheckRequest(const std::string& command) {
  DumpState& d = D();
  // zvsay and zvsayc put SayCmd and a blank (by default "say ") before the report's lines, and
  // zvinc and zvsayc choose the custom.cfg check.
  const bool say = command == "zvsay" || command == "zvsayc";
  d.SayPrefix = say ? shell::S().SayCmd + " " : "";
  d.CustomMode = command == "zvinc" || command == "zvsayc";
  // Emptied so that the next status table fills a fresh list.
  d.Players.clear();
  // zvadd, zvirc and zvtime zero this counter, and each check request raises it. On its twentieth
  // rise since it was last zeroed the request is refused with an error, and the counter starts
  // again at 0.
  if (++d.StatusAttempts > 19) {
    d.StatusAttempts = 0;
    LogCommand("ERROR: Status command failed !");
    game::SendAnswer({Tagged("ERROR: Status command failed !")});
    return;
  }
  LogCommand(command);
  const char* checking = d.CustomMode ? "Checking custom.cfg (may take a few seconds) ..."
                                      : "Checking Blacklist (may take a few seconds) ...";
  std::vector<std::string> answer = {"developer 1", "echo", Tagged(checking), "developer 0; condump"};
  shell::Delay(100);
  game::SendAnswer(answer);
}

void AnticheatAnnouncement(shell::MainForm& form, const std::string& line) {
  DumpState& d = D();
  // With anticheat off the game is only told so, and nothing from the announcement is kept.
  if (!shell::S().ZVAC) {
    shell::LogLine("[" + d.DumpTime + "] ANTICHEAT INACTIVE !");
    game::SendAnswer({"developer 1", "echo", Tagged("ANTICHEAT INACTIVE !"), "echo", "developer 0"});
    return;
  }
  anticheat::AntiCheatState& ac = anticheat::AC();
  // The running connection is dropped before the new announcement's values are stored.
  if (ac.IdTCPClient.Connected()) ac.IdTCPClient.Disconnect();
  const Announcement announcement = ParseAnnouncement(line);
  // Ticket and host change only when the announcement carries them, so a missing one keeps the
  // earlier value. Without a port nothing starts, although ticket and host are already stored.
  if (announcement.ticket) d.AcTicket = *announcement.ticket;
  if (announcement.host) d.AcHost = *announcement.host;
  if (!announcement.port) return;
  d.AcPort = *announcement.port;
  if (!shell::G().OptLag1) {
    // Any screen DC still held is released before a new one is acquired, so only one is held at a
    // time.
    if (ac.ScreenDC) form.host.ReleaseScreenDC();
    ac.ScreenDC = form.host.AcquireScreenDC();
  }
  anticheat::tmrScreenTimer(form);
  anticheat::tmrConnectTimer(form);
}

void ZvAdd(const std::string& line) {
  D().StatusAttempts = 0;
  LogCommand("zvadd");
  std::vector<std::string> answer;
  AddCustomLine(ArgumentOf(line), answer);
  game::SendAnswer(answer);
}

void ZvIrc(const std::string& line) {
  D().StatusAttempts = 0;
  LogCommand("zvirc");
  // A failed IRC send is only logged; the game still receives its (empty) answer.
  if (!online::IrcSay(ArgumentOf(line))) shell::LogLine("ERROR while using IRC command \"say\" !");
  game::SendAnswer({});
}

// The time answer of "zvtime".
void ShowTime(std::vector<std::string>& lines) {
  const std::string time = "The Time: " + shell::TheHost().NowText();
  shell::LogLine(time);
  lines = {"developer 1", "echo", Tagged(time), "echo", "developer 0"};
}

void ZvTime() {
  D().StatusAttempts = 0;
  LogCommand("zvtime");
  std::vector<std::string> answer;
  ShowTime(answer);
  game::SendAnswer(answer);
}

}  // namespace

void Dispatch(shell::MainForm& form, const std::string& command) {
  // Announcements and the "]" commands are matched by prefix because they carry data after the
  // name; the check commands must match exactly.
  if (shell::StartsWith(command, "rididodo")) {
    AnticheatAnnouncement(form, command);
  } else if (command == "zvin" || command == "zvinc" || command == "zvsay" || command == "zvsayc") {
    CheckRequest(command);
  } else if (shell::StartsWith(command, "]zvadd")) {
    ZvAdd(command);
  } else if (shell::StartsWith(command, "]zvirc")) {
    ZvIrc(command);
  } else if (command == "zvtime") {
    ZvTime();
  } else if (command == "status" && D().StatusAttempts >= 1) {
    CheckReport();
  } else if (IsMediaCommand(command)) {
    MediaCommand(command);
  } else if (command == "zvspray") {
    ZvSpray();
  } else if (shell::StartsWith(command, "]zvtiger")) {
    // The name typed after "]zvtiger" and its blank, as it stands.
    online::GameTigerSearch(command.size() > 9 ? command.substr(9) : "");
  }
  // "zvcondump" was handled while the dump was taken over; "zvhelp", a status table without a pending
  // check and an empty command need nothing.
}

}  // namespace dump
