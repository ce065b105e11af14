/*
 * Routes each dumped console command to its handler. Dispatch classifies the command, lets the
 * automatic check claim the dump first, then switches on the kind. CheckState's StatusAttempts is
 * shared across calls: a check request or zvmark raises it, and a "status" dump becomes a check
 * report only while it is at least 1. A request must therefore come before the status table it
 * waits for. Commands that finish at once reset it to 0, and each handler answers the game through
 * SendAnswer.
 */
#include "console/dispatcher.h"

#include <algorithm>
#include <vector>

#include "anticheat/anticheat_state.h"
#include "anticheat/capture.h"
#include "checks/ban_lists.h"
#include "checks/check_report.h"
#include "checks/check_state.h"
#include "checks/custom_entries.h"
#include "checks/marks_command.h"
#include "console/announcement.h"
#include "console/auto_check.h"
#include "console/dump_files.h"
#include "console/help_text.h"
#include "console/utility_commands.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/out_file.h"
#include "irc/irc_relay.h"
#include "online/gametiger.h"
#include "platform/files.h"

namespace console {
namespace {

using game::Tagged;

// An empty line, then the text stamped with the dump's time.
void LogCommand(const std::string& text) {
  // The empty line parts this command from the previous one in the log.
  core::LogLine("");
  core::LogLine("[" + checks::C().DumpTime + "] " + text);
}

// The text after a "]zvadd" or "]zvirc" line's command and the blank that follows it.
std::string ArgumentOf(const std::string& line) {
  // 7 is the length of "]zvadd " and of "]zvirc ". The min keeps substr from throwing on a shorter
  // line, which then gives "".
  return core::Trim(line.substr(std::min<std::size_t>(7, line.size())));
}

void CheckRequest(const std::string& command) {
  checks::CheckState& d = checks::C();
  const bool say = command == "zvsay" || command == "zvsayc";
  d.SayPrefix = say ? core::S().SayCmd + " " : "";
  d.CustomMode = command == "zvinc" || command == "zvsayc";
  d.BansMode = command == "zvbans";
  d.PendingMark.reset();
  // The mode flags and the player table are reset on every request, so nothing carries over from
  // an earlier check.
  d.Players.clear();
  // The counter grows with each request until something resets it. The 20th gives up, reports the
  // failure and starts the count again at 0.
  if (++d.StatusAttempts > 19) {
    d.StatusAttempts = 0;
    LogCommand("ERROR: Status command failed !");
    game::SendAnswer({Tagged("ERROR: Status command failed !")});
    return;
  }
  LogCommand(command);
  const char* checking = d.BansMode     ? "Checking Steam ban records ..."
                         : d.CustomMode ? "Checking custom.cfg (may take a few seconds) ..."
                                        : "Checking Blacklist (may take a few seconds) ...";
  // developer 1 lets the echo show in the console; the closing condump asks for the next dump.
  std::vector<std::string> answer = {"developer 1", "echo", Tagged(checking), "developer 0; condump"};
  core::Delay(100);
  game::SendAnswer(answer);
}

void AnticheatAnnouncement(const std::string& line) {
  // With ZVAC off the stored ticket, host and port are left as they were.
  if (!core::S().ZVAC) {
    core::LogLine("[" + checks::C().DumpTime + "] ANTICHEAT INACTIVE !");
    game::SendAnswer({"developer 1", "echo", Tagged("ANTICHEAT INACTIVE !"), "echo", "developer 0"});
    return;
  }
  anticheat::AntiCheatState& ac = anticheat::AC();
  // An open connection is closed before its target fields are replaced.
  if (ac.IdTCPClient.Connected()) ac.IdTCPClient.Disconnect();
  const Announcement announcement = ParseAnnouncement(line);
  if (announcement.ticket) ac.AcTicket = *announcement.ticket;
  if (announcement.host) ac.AcHost = *announcement.host;
  // Without a port, the ticket and host are stored but nothing is started.
  if (!announcement.port) return;
  ac.AcPort = *announcement.port;
  if (!core::G().OptLag1) {
    platform::Screen& screen = core::TheScreen();
    // An earlier screen DC is released first, so at most one is held.
    if (ac.ScreenDC) screen.ReleaseScreenDC();
    ac.ScreenDC = screen.AcquireScreenDC();
  }
  // The timer handlers are called directly so the capture and the connection start now.
  anticheat::tmrScreenTimer();
  anticheat::tmrConnectTimer();
}

void ZvAdd(const std::string& line) {
  checks::C().StatusAttempts = 0;
  LogCommand("zvadd");
  std::vector<std::string> answer;
  checks::AddCustomLine(ArgumentOf(line), answer);
  game::SendAnswer(answer);
}

// zvmark: the typed line is kept and a second dump asked for, whose status table names the player.
void ZvMark(const std::string& line) {
  checks::CheckState& d = checks::C();
  const std::string typed = core::Trim(line.substr(std::min<std::size_t>(7, line.size())));
  const auto request = checks::ParseMarkCommand(typed);
  if (!request) {
    d.StatusAttempts = 0;
    d.PendingMark.reset();
    LogCommand("zvmark " + typed);
    game::SendAnswer(checks::MarkUsageAnswer());
    return;
  }
  // again: the same parsed request while a count is running. It keeps counting toward the
  // 20-attempt limit and is not logged a second time; a new request starts the count at 0.
  const bool again = d.PendingMark == request && d.StatusAttempts > 0;
  d.PendingMark = request;
  d.SayPrefix.clear();
  d.CustomMode = false;
  d.BansMode = false;
  d.Players.clear();
  if (!again) d.StatusAttempts = 0;
  if (++d.StatusAttempts > 19) {
    d.StatusAttempts = 0;
    d.PendingMark.reset();
    LogCommand("ERROR: Status command failed !");
    game::SendAnswer({Tagged("ERROR: Status command failed !")});
    return;
  }
  if (!again) LogCommand("zvmark " + typed);
  core::Delay(100);
  // Only a dump is asked for; the status table in the following dump names the player.
  game::SendAnswer({"condump"});
}

void ZvIrc(const std::string& line) {
  checks::C().StatusAttempts = 0;
  LogCommand("zvirc");
  // A failed IRC say is only logged; the game still gets an empty answer.
  if (!irc::IrcSay(ArgumentOf(line))) core::LogLine("ERROR while using IRC command \"say\" !");
  game::SendAnswer({});
}

// The time answer of "zvtime".
void ShowTime(std::vector<std::string>& lines) {
  const std::string time = "The Time: " + core::TheCalendar().NowText();
  core::LogLine(time);
  lines = {"developer 1", "echo", Tagged(time), "echo", "developer 0"};
}

void ZvTime() {
  checks::C().StatusAttempts = 0;
  LogCommand("zvtime");
  std::vector<std::string> answer;
  ShowTime(answer);
  game::SendAnswer(answer);
}

// "zvlists": the ban lists by address and how fresh their copies are.
void ZvLists() {
  checks::C().StatusAttempts = 0;
  LogCommand("zvlists");
  std::vector<std::string> answer = {"developer 1", "echo"};
  for (const std::string& line : checks::BanListsStatusLines()) {
    core::LogLine(line);
    // The game's copy goes through ConsoleText, while the log keeps the line as it is.
    answer.push_back(Tagged(core::ConsoleText(line)));
  }
  answer.push_back("developer 0");
  game::SendAnswer(answer);
}

void ZvHelp() {
  checks::C().StatusAttempts = 0;
  LogCommand("zvhelp");
  game::SendAnswer(HelpAnswer());
}

}  // namespace

CommandKind Classify(const std::string& command, int statusAttempts) {
  if (core::StartsWith(command, "rididodo")) return CommandKind::Announcement;
  if (command == "zvin" || command == "zvinc" || command == "zvsay" || command == "zvsayc" || command == "zvbans")
    return CommandKind::CheckRequest;
  if (core::StartsWith(command, "]zvadd")) return CommandKind::ZvAdd;
  if (core::StartsWith(command, "]zvirc")) return CommandKind::ZvIrc;
  if (core::StartsWith(command, "]zvmark")) return CommandKind::ZvMark;
  if (command == "zvtime") return CommandKind::ZvTime;
  if (command == "zvlists") return CommandKind::ZvLists;
  // A status table counts as a report only while a check is pending; otherwise it falls through to
  // None.
  if (command == "status" && statusAttempts >= 1) return CommandKind::CheckReport;
  if (IsMediaCommand(command)) return CommandKind::Media;
  if (command == "zvspray") return CommandKind::ZvSpray;
  if (core::StartsWith(command, "]zvtiger")) return CommandKind::ZvTiger;
  if (command == "zvhelp") return CommandKind::ZvHelp;
  // "zvcondump" was handled while the dump was taken over; a status table without a pending check and an
  // empty command need nothing.
  return CommandKind::None;
}

void Dispatch(const std::string& command) {
  // While the program closes, no dump is acted on.
  if (core::Closing()) return;
  const CommandKind kind = Classify(command, checks::C().StatusAttempts);
  // Any recognised command is passed as the player's, which drops a running automatic check. A
  // kind of None, such as a status table with no pending check, may still belong to the automatic
  // check.
  if (AutoCheckTakesDump(command, kind != CommandKind::None)) return;
  switch (kind) {
    case CommandKind::Announcement:
      AnticheatAnnouncement(command);
      break;
    case CommandKind::CheckRequest:
      CheckRequest(command);
      break;
    case CommandKind::ZvAdd:
      ZvAdd(command);
      break;
    case CommandKind::ZvIrc:
      ZvIrc(command);
      break;
    case CommandKind::ZvMark:
      ZvMark(command);
      break;
    case CommandKind::ZvTime:
      ZvTime();
      break;
    case CommandKind::ZvLists:
      ZvLists();
      break;
    case CommandKind::CheckReport:
      checks::CheckReport();
      break;
    case CommandKind::Media:
      MediaCommand(command);
      break;
    case CommandKind::ZvSpray:
      ZvSpray();
      break;
    case CommandKind::ZvTiger: {
      // The name typed after "]zvtiger" and its blank, as it stands.
      const std::string name = command.size() > 9 ? command.substr(9) : "";
      LogCommand("zvtiger " + name);
      online::GameTigerSearch(name);
      break;
    }
    case CommandKind::ZvHelp:
      ZvHelp();
      break;
    case CommandKind::None:
      break;
  }
}

}  // namespace console
