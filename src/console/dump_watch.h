// The folder watch of the dump poller: one for the program's life. It watches the folders where the game's
// console dumps land (the mod directory and every "{mod}_*" sibling, including one made later) and runs
// the poller the moment a dump appears there, on the window thread. The 500 ms timer goes on beside it
// and alone serves a folder that gives no notifications.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "platform/folder_watch.h"

namespace console {

// Tests and benchmarks only: "timer" switches the notifications off (the timer alone serves, as it did
// before), "watch" switches the 500 ms timer off (the notifications alone serve).
inline constexpr const char* DumpPollVariable = "ZANDROVEL_DUMP_POLL";

struct DumpWatchState {
  std::unique_ptr<platform::FolderWatch> watch;
  std::set<std::string> watched;  // dump folders with notifications, as game::DumpFolders names them
  std::set<std::string> refused;  // dump folders without: the timer alone looks there
  bool timerServes = true;        // false with ZANDROVEL_DUMP_POLL=watch
};

// The one instance; tests reset it by assigning DumpWatchState{}, which ends a running watch.
DumpWatchState& DW();

// Starts the watch: the dump folders that exist now and the folder above the mod directory, where a
// sibling may be made later. The dump timer is switched on afterwards, when DumpTimerServes.
void StartDumpWatch();
// Ends the watch and waits for its thread; part of the exit sequence.
void StopDumpWatch();
// The watch has news (a posted message on the window thread): new folders are watched, and the poller
// looks for a dump when one may have appeared.
void OnDumpFolderChange();
// Whether the 500 ms timer may run.
bool DumpTimerServes();

}  // namespace console
