// The ban lists by address on the window thread: the copies a check searches, kept fresh by the worker
// (at start, every 6 hours, and when the player asks), their sections in a check's report, the zvlists
// answer, and what the "Ban lists" dialog asks of the program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checks/ban_list_index.h"
#include "checks/ban_list_store.h"
#include "checks/ban_list_worker.h"
#include "checks/player_table.h"
#include "core/settings.h"
#include "platform/dialogs.h"

namespace checks {

inline constexpr std::uint32_t BanListsRefreshMs = 6u * 60u * 60u * 1000u;
// A list not found current for longer than this is marked as stale in a report.
inline constexpr std::int64_t BanListStaleSeconds = 7 * 24 * 60 * 60;

// What the window thread holds of one list, by address.
struct BanListCopy {
  std::shared_ptr<const BanListIndex> index;  // nullptr: no copy in memory
  BanListStored stored;
  bool stateRead = false;  // stored was read from disk (or set by an outcome)
};

struct BanListsState {
  std::map<std::string, BanListCopy> copies;
  std::unique_ptr<BanListWorker> worker;
  std::string folder;              // where the copies live; "" before the start
  std::uint32_t lastRound = 0;     // the tick count of the last round of fetches
  // Lists accepted in the open "Ban lists" dialog and fetched at once, before its OK puts them into the
  // settings: their updates are told under their titles too.
  std::map<std::string, core::BanListSetting> accepted;
  std::function<std::int64_t()> now;  // the wall clock, seconds since 1970
};

// The one instance; tests reset it by assigning BanListsState{} (after StopBanLists).
BanListsState& BL();

// The title a list goes by: the player's, else the copy's own, else the address's host.
std::string BanListTitle(const core::BanListSetting& list);

// After the initialisation sequence: every used list's copy is read and fetched, off the window thread.
// folder: where the copies live (BanListFolder() in the program).
void StartBanLists(const std::string& folder);
// Ends a running fetch at once and joins the worker; nothing is half written.
void StopBanLists();
// Every second: takes what the worker finished (logging each list's update or failure) and starts a round
// of fetches once 6 hours have passed since the last.
void tmrBanListsTimer();
// File, "Update ban lists now", and the dialog's "Update now": every used list is fetched.
void UpdateBanListsNow(const std::vector<core::BanListSetting>& lists);

// How the lists' sections of a report ended.
struct BanListFindings {
  bool namedAny = false;  // a section names a player
  std::string voteTarget;  // the userid of the first player in table order a used list names with a
                           // banid line, a custom.cfg-form line or a JSON entry marked cheater
};

// One section per used list, in the player's order: an empty line, a line per player the list names (in
// table order) and the count line, or the line that the list has no copy yet. Each line is logged.
BanListFindings AppendBanListSections(const PlayerTable& players, std::vector<std::string>& ReportLines);

// The title of the first used list (in the player's order) whose copy names the Steam account.
std::optional<std::string> BanListNaming(std::uint32_t account);

// Whether a used list's copy names the player of this status-table id (any entry); nothing is logged.
bool NamedByUsedBanList(std::string_view statusId);

// zvlists: "{n} ban lists :" and a line per list.
std::vector<std::string> BanListsStatusLines();

// The "Ban lists" dialog's actions, and what its OK changes: the settings, and the copies of the lists
// that were removed.
platform::BanListsDialogActions BanListsDialogActions();
void ApplyBanListsDialog(const std::vector<core::BanListSetting>& edited);

}  // namespace checks
