#include "console/poller.h"

#include <cstdio>

#include "checks/check_state.h"
#include "checks/wonid_log.h"
#include "console/dispatcher.h"
#include "console/dump_files.h"
#include "console/dump_reader.h"
#include "console/utility_commands.h"
#include "core/lifecycle.h"
#include "core/main_window.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "core/text.h"
#include "game/game_folders.h"
#include "game/game_window.h"
#include "game/out_file.h"
#include "irc/irc_relay.h"
#include "platform/files.h"

namespace console {
namespace files = platform::files;

namespace {

// The current time as days since 30 December 1899, up to 15 significant digits, the user's separator.
std::string KillStamp(platform::Host& host) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", host.NowSerial());
  std::string stamp = text;
  for (char& c : stamp)
    if (c == '.') c = host.DecimalSeparator();
  return stamp;
}

void SaveKillLines(const std::vector<std::string>& killLines) {
  files::ClearAttributes("kills.txt");
  if (!files::AppendAll("kills.txt", core::JoinTextLines(killLines)))
    core::LogLine("ERROR while adding line to kills.txt !");
}

void HandOverIrcLines() {
  // Taken out before the answer is written: lines that arrive during the key press wait for the next one.
  const std::vector<std::string> lines = irc::Relay().TakeGameLines();
  if (lines.empty()) return;
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i > 0 ? "\r\n" : "") + lines[i];
  game::WriteOutFile(text);
  game::PressTriggerKey();
}

// One event with the timer off; returns when the timer may run again.
void PollOnce() {
  platform::Host& host = core::TheHost();
  const auto& g = core::G();
  // A client that writes into a sibling folder of the mod directory leaves its dump there.
  const std::string dump = game::FirstHolding(game::DumpFolders(game::ModName(g.ModDir)), DumpName);
  if (dump.empty()) {
    HandOverIrcLines();
    return;
  }
  checks::CheckState& d = checks::C();
  d.DumpTime = host.NowText();
  files::ClearAttributes(TakenDumpName);
  files::Delete(TakenDumpName);  // a leftover of an earlier failed read
  if (g.OptCwait) core::Delay(200);
  files::ClearAttributes(dump);
  if (!files::Rename(dump, TakenDumpName)) return;  // the game may still be writing it
  if (g.OptCwait) core::Delay(200);

  auto content = files::ReadAll(TakenDumpName);
  if (!content) {
    core::LogLine("ERROR while accessing condump000.txt !");
    return;
  }
  std::function<void(const checks::PlayerEntry&)> logRow;
  if (core::S().LogIDs) logRow = [](const checks::PlayerEntry& row) { checks::AppendWonidLog(row.uniqueid, row.name); };
  DumpReading reading = ReadDump(*content, KillStamp(host), logRow);
  if (reading.ServerName) d.ServerName = *reading.ServerName;
  if (reading.ServerAddress) d.ServerAddress = *reading.ServerAddress;
  if (reading.StatusRead) d.Players = std::move(reading.Players);
  if (reading.CountFrags) SaveKillLines(reading.KillLines);

  if (reading.CurrentCommand == "zvcondump") ZvCondump(TakenDumpName);
  // A dump that is gone (the exit deletes it) needs no more deleting.
  while (files::Exists(TakenDumpName) && !files::Delete(TakenDumpName)) {
    if (core::Closing()) return;
    core::DebugLine("ERROR: Could not delete condump.tmp. Waiting 100 ms ...");
    core::Delay(100);
  }
  if (core::Closing()) return;
  Dispatch(reading.CurrentCommand);
}

}  // namespace

void tmrCondumpCheckTimer() {
  if (!game::FindGameWindow()) return;
  // Off while working: Delay lets other events run, and this one must not be entered twice.
  core::Timer& tmrCondumpCheck = core::Timers().tmrCondumpCheck;
  tmrCondumpCheck.SetEnabled(false);
  PollOnce();
  tmrCondumpCheck.SetEnabled(true);
}

}  // namespace console
