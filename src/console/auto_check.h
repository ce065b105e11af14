// The automatic check: with the option "Check new players by themselves" (AutoCheck) on, the program
// follows the game's console log (qconsole.log, which the game writes with -condebug in its own folder, the
// mod directory's parent). A player's join or a map start begins a short wait; then, when the moment is
// right, the program asks for the status table as zvin does (two trips: "echo zvauto; status; condump",
// then a second dump) and shows the players found who were not shown in this map yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/game_log_follower.h"
#include "platform/folder_watch.h"

namespace console {

inline constexpr const char* GameLogPath = "..\\qconsole.log";
inline constexpr const char* GameLogFolder = "..";
inline constexpr const char* GameLogName = "qconsole.log";
inline constexpr const char* AutoCheckRequest = "echo zvauto; status; condump";
inline constexpr const char* AutoCheckWord = "zvauto";
inline constexpr const char* CondebugHint =
    "To check new players by themselves, start the game with -condebug (Steam: right-click Half-Life, "
    "Properties, Launch options).";

// The wait after a join or a map start: it ends once no join has come for AutoCheckQuietMs, and at the
// latest AutoCheckLongestWaitMs after it began.
inline constexpr std::uint32_t AutoCheckQuietMs = 2000;
inline constexpr std::uint32_t AutoCheckLongestWaitMs = 5000;
// At most one automatic check in this time.
inline constexpr std::uint32_t AutoCheckGapMs = 30000;
// A trip whose dump has not come in this time is dropped.
inline constexpr std::uint32_t AutoCheckTripMs = 10000;
// The game's window has been there this long while its log did not grow: the log pane tells how to start it.
inline constexpr std::uint32_t CondebugHintMs = 120000;

enum class AutoTrip { None, Asked, Answered };

struct AutoCheckState {
  std::unique_ptr<GameLogFollower> follower;
  std::unique_ptr<platform::FolderWatch> watch;
  bool busy = false;       // a look is under way (the key press waits, and other events run meanwhile)
  bool scriptRan = false;  // this run's zv.cfg has run in the game: a dump was taken, or the log says so
  bool waiting = false;    // a join or map start waits for more joins
  std::uint32_t waitStart = 0;
  std::uint32_t lastJoin = 0;
  bool due = false;  // the wait is over; the check starts when the moment is right
  AutoTrip trip = AutoTrip::None;
  std::uint32_t tripStart = 0;
  bool checked = false;  // an automatic check has started in this run (lastCheck is its time)
  std::uint32_t lastCheck = 0;
  bool hintSaid = false;
  bool gameSeen = false;  // the game's window has been there since gameSince
  std::uint32_t gameSince = 0;
  bool logGrew = false;  // the log grew since then
};

// The one instance; tests reset it by assigning AutoCheckState{} (which ends a running watch).
AutoCheckState& AS();

// At start: with the option on, the log is followed from its present end and the timer runs.
void StartAutoCheck();
// At exit: the timer stops and the watch's thread is joined.
void StopAutoCheck();
// The player switched the option (already changed in the settings): zv.cfg is written again with or
// without its key binding, the hint is given on the first switch on, and the following starts or ends.
void AutoCheckSwitched();

// Every 500 ms while the option is on, and when the watch of the game's folder has news.
void tmrAutoCheckTimer();
void OnGameLogFolderChange();

// Every dump the poller carries out passes here first. True when it belongs to the automatic check
// (its "zvauto" or its status table), which then handles it; any command of the player drops a running
// automatic check. playerCommand: the dump asks for something the player typed.
bool AutoCheckTakesDump(const std::string& command, bool playerCommand);

}  // namespace console
