#include "console/dump_watch.h"

#include <cstdlib>
#include <vector>

#include "console/dump_files.h"
#include "console/poller.h"
#include "core/options.h"
#include "core/runtime.h"
#include "game/game_folders.h"

namespace console {
namespace {

std::string Shown(const std::string& folder) { return folder.empty() ? "the mod directory" : folder; }

std::string ChosenPolling() {
  const char* value = std::getenv(DumpPollVariable);
  return value == nullptr ? "" : value;
}

// Watches every dump folder that exists and is not watched yet; lets go of those that are gone.
void SyncDumpFolders() {
  DumpWatchState& w = DW();
  const std::vector<std::string> folders = game::DumpFolders(game::ModName(core::G().ModDir));
  const std::set<std::string> present(folders.begin(), folders.end());
  for (auto at = w.watched.begin(); at != w.watched.end();) {
    if (present.count(*at) != 0) {
      ++at;
      continue;
    }
    w.watch->Unwatch(*at);
    at = w.watched.erase(at);
  }
  // A refused folder that has gone is tried again when it is made anew.
  for (auto at = w.refused.begin(); at != w.refused.end();)
    at = present.count(*at) ? std::next(at) : w.refused.erase(at);
  for (const std::string& folder : folders) {
    if (w.watched.count(folder) != 0 || w.refused.count(folder) != 0) continue;
    if (w.watch->WatchFile(folder, DumpName)) {
      w.watched.insert(folder);
    } else {
      w.refused.insert(folder);
      core::DebugLine("No change notifications for " + Shown(folder) + ": the 500 ms poll looks for dumps there.");
    }
  }
}

}  // namespace

DumpWatchState& DW() {
  static DumpWatchState state;
  return state;
}

bool DumpTimerServes() { return DW().timerServes; }

void StartDumpWatch() {
  DumpWatchState& w = DW();
  const std::string polling = ChosenPolling();
  w.timerServes = polling != "watch";
  if (polling == "timer") {
    core::DebugLine("Change notifications switched off: the 500 ms poll alone looks for dumps.");
    return;
  }
  w.watch = core::TheMainWindow().StartFolderWatch();
  if (!w.watch) {
    core::DebugLine("No change notifications: the 500 ms poll alone looks for dumps.");
    return;
  }
  const std::string modName = game::ModName(core::G().ModDir);
  if (!modName.empty() && !w.watch->WatchSubfolders("..", modName + "_"))
    core::DebugLine("No change notifications for ..: the 500 ms poll finds dump folders made later.");
  SyncDumpFolders();
}

void StopDumpWatch() {
  DumpWatchState& w = DW();
  w.watch.reset();
  w.watched.clear();
  w.refused.clear();
}

void OnDumpFolderChange() {
  DumpWatchState& w = DW();
  if (!w.watch) return;
  const platform::FolderNews news = w.watch->Take();
  for (const std::string& folder : news.ended) {
    if (w.watched.erase(folder) == 0) continue;
    // Not watched again while it exists: a watch that keeps failing must not keep the window busy.
    w.refused.insert(folder);
    core::DebugLine("Change notifications ended for " + Shown(folder) + ": the 500 ms poll looks for dumps there.");
  }
  if (news.lost) core::DebugLine("Change notifications were lost: looking at the dump folders once.");
  if (news.folders || news.lost || !news.ended.empty()) SyncDumpFolders();
  // A new sibling may hold a dump already, written before its watch began.
  if (news.files || news.folders || news.lost) DumpNoticed();
}

}  // namespace console
