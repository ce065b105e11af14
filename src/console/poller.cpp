#include "console/poller.h"

#include <cstdio>

#include "checks/check_state.h"
#include "checks/wonid_log.h"
#include "console/dispatcher.h"
#include "console/dump_files.h"
#include "console/dump_reader.h"
#include "console/dump_watch.h"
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
std::string KillStamp(platform::Calendar& calendar) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", calendar.NowSerial());
  std::string stamp = text;
  for (char& c : stamp)
    if (c == '.') c = calendar.DecimalSeparator();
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

// One look with the timers off; returns when they may run again.
TakeAttempt PollOnce(PollTrigger trigger) {
  platform::Calendar& calendar = core::TheCalendar();
  const auto& g = core::G();
  // A client that writes into a sibling folder of the mod directory leaves its dump there.
  const std::string dump = game::FirstHolding(game::DumpFolders(game::ModName(g.ModDir)), DumpName);
  if (dump.empty()) {
    // Waiting IRC lines keep their pace: the timer's, not that of changes in the folders.
    if (trigger == PollTrigger::Timer) HandOverIrcLines();
    return TakeAttempt::NoDump;
  }
  checks::CheckState& d = checks::C();
  d.DumpTime = calendar.NowText();
  files::ClearAttributes(TakenDumpName);
  files::Delete(TakenDumpName);  // a leftover of an earlier failed read
  if (g.OptCwait) core::Delay(200);
  files::ClearAttributes(dump);
  switch (files::TakeOver(dump, TakenDumpName)) {
    case files::TakeResult::Held:
      return TakeAttempt::StillWritten;  // the game is still writing it
    case files::TakeResult::Failed:
      return TakeAttempt::Failed;
    case files::TakeResult::Taken:
      break;
  }
  if (g.OptCwait) core::Delay(200);

  auto content = files::ReadAll(TakenDumpName);
  if (!content) {
    core::LogLine("ERROR while accessing condump000.txt !");
    return TakeAttempt::Taken;
  }
  std::function<void(const checks::PlayerEntry&)> logRow;
  if (core::S().LogIDs) logRow = [](const checks::PlayerEntry& row) { checks::AppendWonidLog(row.uniqueid, row.name); };
  DumpReading reading = ReadDump(*content, KillStamp(calendar), logRow);
  if (reading.ServerName) d.ServerName = *reading.ServerName;
  if (reading.ServerAddress) d.ServerAddress = *reading.ServerAddress;
  if (reading.StatusRead) d.Players = std::move(reading.Players);
  if (reading.CountFrags) SaveKillLines(reading.KillLines);

  if (reading.CurrentCommand == "zvcondump") ZvCondump(TakenDumpName);
  // A dump that is gone (the exit deletes it) needs no more deleting.
  while (files::Exists(TakenDumpName) && !files::Delete(TakenDumpName)) {
    if (core::Closing()) return TakeAttempt::Taken;
    core::DebugLine("ERROR: Could not delete condump.tmp. Waiting 100 ms ...");
    core::Delay(100);
  }
  if (core::Closing()) return TakeAttempt::Taken;
  Dispatch(reading.CurrentCommand);
  return TakeAttempt::Taken;
}

// Every look goes through here, whatever started it: never entered twice, both timers off while it works.
void Poll(PollTrigger trigger) {
  PollerState& p = PS();
  core::MainTimers& timers = core::Timers();
  if (!game::FindGameWindow()) {
    // Without the game the dump waits, and so do the retries.
    timers.tmrDumpRetry.SetEnabled(false);
    p.retry.Reset();
    return;
  }
  if (p.busy) {
    if (trigger != PollTrigger::Timer) p.noticedMeanwhile = true;
    return;
  }
  // Off while working: Delay lets other events run, and this one must not be entered twice.
  p.busy = true;
  timers.tmrCondumpCheck.SetEnabled(false);
  timers.tmrDumpRetry.SetEnabled(false);
  bool retry = false;
  for (;;) {
    p.noticedMeanwhile = false;
    const TakeAttempt attempt = PollOnce(trigger);
    retry = p.retry.After(attempt, trigger, core::ThePump().TickCount());
    // A dump noticed while this one was served (the game answers quickly) is looked for at once; one still
    // being written waits for the retry.
    if (!p.noticedMeanwhile || retry || core::Closing()) break;
    trigger = PollTrigger::Notice;
  }
  p.busy = false;
  timers.tmrDumpRetry.SetEnabled(retry);
  timers.tmrCondumpCheck.SetEnabled(DumpTimerServes());
}

}  // namespace

PollerState& PS() {
  static PollerState state;
  return state;
}

void tmrCondumpCheckTimer() { Poll(PollTrigger::Timer); }

void tmrDumpRetryTimer() { Poll(PollTrigger::Retry); }

void DumpNoticed() { Poll(PollTrigger::Notice); }

}  // namespace console
