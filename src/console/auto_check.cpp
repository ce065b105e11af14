#include "console/auto_check.h"

#include <cstdlib>

#include "checks/auto_report.h"
#include "checks/check_state.h"
#include "console/dump_watch.h"
#include "console/game_log_lines.h"
#include "console/poller.h"
#include "core/lifecycle.h"
#include "core/main_window.h"
#include "core/runtime.h"
#include "core/settings.h"
#include "game/game_script.h"
#include "game/game_window.h"
#include "game/out_file.h"

namespace console {
namespace {

bool WatchWanted() {
  const char* value = std::getenv(DumpPollVariable);
  return value == nullptr || std::string(value) != "timer";
}

void StartFollowing() {
  AutoCheckState& a = AS();
  a.follower = std::make_unique<GameLogFollower>(GameLogPath);
  a.follower->StartAtEnd();
  a.waiting = a.due = false;
  a.trip = AutoTrip::None;
  a.gameSeen = false;
  if (WatchWanted() && !a.watch) {
    a.watch = core::TheMainWindow().StartFolderWatch();
    if (a.watch && !a.watch->WatchFile(GameLogFolder, GameLogName)) a.watch.reset();
    if (!a.watch) core::DebugLine("No change notifications for the game's folder: the 500 ms timer reads qconsole.log.");
  }
  core::Timers().tmrAutoCheck.SetEnabled(true);
}

void StopFollowing() {
  AutoCheckState& a = AS();
  core::Timers().tmrAutoCheck.SetEnabled(false);
  a.watch.reset();
  a.follower.reset();
  a.waiting = a.due = false;
  a.trip = AutoTrip::None;
}

void HeardJoin(std::uint32_t now) {
  AutoCheckState& a = AS();
  if (!a.waiting) {
    a.waiting = true;
    a.waitStart = now;
  }
  a.lastJoin = now;
}

void ReadLog(std::uint32_t now) {
  AutoCheckState& a = AS();
  if (!a.follower) return;
  GameLogFollower::Taken taken = a.follower->Take();
  if (taken.startedAnew) core::DebugLine("qconsole.log was started anew: it is read from its start.");
  if (taken.bytes > 0) a.logGrew = true;
  for (std::uint64_t length : taken.skipped)
    core::LogLine("qconsole.log: a line of " + std::to_string(length) + " bytes was skipped.");
  for (const std::string& line : taken.lines) {
    const GameLogLine read = ReadGameLogLine(line);
    switch (read.event) {
      case GameLogEvent::Join:
        HeardJoin(now);
        break;
      case GameLogEvent::MapStart:
        checks::NewMap();
        HeardJoin(now);
        break;
      case GameLogEvent::ScriptRan:
        a.scriptRan = true;
        break;
      case GameLogEvent::None:
        break;
    }
  }
}

// The hint, once per run, when the game has been there for a while and its log stays still: the game was
// started without -condebug.
void HintWithoutLog(std::uint32_t now, bool gameThere) {
  AutoCheckState& a = AS();
  if (a.hintSaid) return;
  if (!gameThere) {
    a.gameSeen = false;
    return;
  }
  if (!a.gameSeen) {
    a.gameSeen = true;
    a.gameSince = now;
    a.logGrew = false;
    return;
  }
  if (!a.logGrew && now - a.gameSince >= CondebugHintMs) {
    a.hintSaid = true;
    core::LogLine(CondebugHint);
  }
}

// Whether the check may press the key now. Before this run's zv.cfg has run, the key may still be the
// player's own; an answer to the player's own command comes first; the key reaches only a game in front.
bool MomentIsRight(std::uint32_t now, bool gameInFront) {
  const AutoCheckState& a = AS();
  if (!a.scriptRan || !gameInFront) return false;
  if (checks::C().StatusAttempts > 0 || PS().busy) return false;
  return !a.checked || now - a.lastCheck >= AutoCheckGapMs;
}

void StartTrip(std::uint32_t now) {
  AutoCheckState& a = AS();
  a.due = false;
  a.trip = AutoTrip::Asked;
  a.checked = true;
  a.lastCheck = now;
  a.tripStart = now;
  core::DebugLine("Automatic check: asking for the status table.");
  game::WriteOutFile(AutoCheckRequest);
  game::PressTriggerKey();
  // The press waited: its dump is timed from now.
  a.tripStart = core::ThePump().TickCount();
}

void Look() {
  AutoCheckState& a = AS();
  if (core::Closing() || !core::S().AutoCheck || a.busy) return;
  a.busy = true;
  const std::uint32_t now = core::ThePump().TickCount();
  ReadLog(now);
  const auto window = game::FindGameWindow();
  HintWithoutLog(now, window.has_value());
  if (a.trip != AutoTrip::None && now - a.tripStart > AutoCheckTripMs) {
    a.trip = AutoTrip::None;
    core::DebugLine("Automatic check: no dump within 10 s, dropped.");
  }
  if (a.waiting && (now - a.lastJoin >= AutoCheckQuietMs || now - a.waitStart >= AutoCheckLongestWaitMs)) {
    a.waiting = false;
    a.due = true;
  }
  if (a.due && a.trip == AutoTrip::None && MomentIsRight(now, window && window->inFront)) StartTrip(now);
  a.busy = false;
}

}  // namespace

AutoCheckState& AS() {
  static AutoCheckState state;
  return state;
}

void StartAutoCheck() {
  if (core::S().AutoCheck) StartFollowing();
}

void StopAutoCheck() { StopFollowing(); }

void AutoCheckSwitched() {
  AutoCheckState& a = AS();
  game::WriteGameScript(core::S().FKey);
  if (!core::S().AutoCheck) {
    StopFollowing();
    return;
  }
  if (!a.hintSaid) {
    a.hintSaid = true;
    core::LogLine(CondebugHint);
  }
  StartFollowing();
}

void tmrAutoCheckTimer() { Look(); }

void OnGameLogFolderChange() {
  AutoCheckState& a = AS();
  if (!a.watch) return;
  if (a.watch->Take().Any()) Look();
}

bool AutoCheckTakesDump(const std::string& command, bool playerCommand) {
  AutoCheckState& a = AS();
  // Any dump of this run comes from the game that ran this run's zv.cfg.
  a.scriptRan = true;
  if (playerCommand) {
    if (a.trip != AutoTrip::None) core::DebugLine("Automatic check: dropped for the player's command.");
    a.trip = AutoTrip::None;
    return false;
  }
  if (a.trip == AutoTrip::None || !core::S().AutoCheck) return false;
  if (command == AutoCheckWord) {
    // The server's status answer reaches the console only after the line that asked for it: a second dump.
    a.trip = AutoTrip::Answered;
    a.tripStart = core::ThePump().TickCount();
    game::SendAnswer({"condump"});
    return true;
  }
  if (command == "status") {
    a.trip = AutoTrip::None;
    checks::AutoCheckReport();
    return true;
  }
  return false;
}

}  // namespace console
