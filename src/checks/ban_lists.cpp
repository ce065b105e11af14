/*
 * Runs the window thread's side of the ban lists: a BanListCopy per address in BL().copies, jobs
 * queued to a single worker, outcomes applied, and the report, status and dialog lines.
 * StartBanLists sets the folder, queues a Load per used list and starts a round; tmrBanListsTimer
 * then applies outcomes through Apply and every BanListsRefreshMs queues a Fetch per used list.
 * Checks reach an index through LoadedIndex, which reads the disk copy itself when the worker has
 * not delivered one. BL().accepted holds lists accepted in the dialog until ApplyBanListsDialog
 * stores the settings, so SettingOf and titles find them meanwhile. With an empty folder no worker
 * is made and nothing is read from disk.
 */
#include "checks/ban_lists.h"

#include <algorithm>
#include <ctime>
#include <set>

#include "checks/list_search.h"
#include "checks/marks.h"
#include "core/lifecycle.h"
#include "core/runtime.h"
#include "core/text.h"
#include "online/http_response.h"
#include "platform/files.h"

namespace checks {
namespace {

using core::BanListSetting;

// BL().now, when set, is also the clock given to the worker, so ages and stored times agree.
std::int64_t Now() {
  BanListsState& state = BL();
  return state.now ? state.now() : static_cast<std::int64_t>(std::time(nullptr));
}

// Settings first, then lists accepted in the dialog but not stored yet; nullptr means the address
// is in neither.
const BanListSetting* SettingOf(const std::string& address) {
  for (const BanListSetting& list : core::S().BanLists)
    if (list.address == address) return &list;
  const auto accepted = BL().accepted.find(address);
  return accepted == BL().accepted.end() ? nullptr : &accepted->second;
}

// The copy of the address as the window thread knows it, its state read from disk the first time.
BanListCopy& CopyOf(const std::string& address) {
  BanListsState& state = BL();
  // operator[] creates the entry on first mention; its state is read from disk once per entry.
  BanListCopy& copy = state.copies[address];
  if (!copy.stateRead) {
    copy.stateRead = true;
    copy.stored = state.folder.empty() ? EmptyBanListState(address)
                                       : ReadBanListState(state.folder, address).value_or(EmptyBanListState(address));
  }
  return copy;
}

// A check that comes before the worker has read a copy reads it itself: a list is never reported as
// without entries while its copy lies on disk.
const BanListIndex* LoadedIndex(const std::string& address) {
  BanListCopy& copy = CopyOf(address);
  // An index already held, or no folder, returns at once; with no folder the result is nullptr.
  if (copy.index || BL().folder.empty()) return copy.index.get();
  if (const auto text = platform::files::ReadAll(BanListCopyPath(BL().folder, address))) {
    BanListRead read = ReadBanList(*text);
    // A copy that does not read leaves index null, and the next call tries the disk again.
    if (read.problem == BanListProblem::None) copy.index = std::make_shared<const BanListIndex>(std::move(read.index));
  }
  return copy.index.get();
}

// The worker starts with the first job: a player without ban lists never has its thread.
BanListWorker* Worker() {
  BanListsState& state = BL();
  // No new worker is made while the program closes.
  if (!state.worker && !state.folder.empty() && !core::Closing())
    state.worker = std::make_unique<BanListWorker>(state.folder, state.now);
  return state.worker.get();
}

bool Fetching(const std::string& address) {
  BanListsState& state = BL();
  return state.worker && state.worker->Busy(address);
}

void QueueFetch(const std::string& address) {
  // wantCopy is true when the window thread holds no index, so a 304 brings the disk copy's index.
  if (BanListWorker* worker = Worker()) worker->Queue({BanListJob::Kind::Fetch, address, CopyOf(address).index == nullptr});
}

std::string Entries(std::size_t entries) {
  // E.g. 1 gives "1 entry", 0 gives "0 entries", 3 gives "3 entries".
  return entries == 1 ? std::string("1 entry") : std::to_string(entries) + " entries";
}

// Whole days since the time, never below 0.
std::int64_t DaysSince(std::int64_t time) { return std::max<std::int64_t>(0, (Now() - time) / (24 * 60 * 60)); }

std::string DaysAgo(std::int64_t days) {
  // E.g. 0 gives "today", 1 "1 day ago", 5 "5 days ago".
  if (days == 0) return "today";
  return days == 1 ? std::string("1 day ago") : std::to_string(days) + " days ago";
}

// The last error as the player reads it after a list's title, "not fetched yet" before the first fetch
// ended.
std::string LastError(const BanListCopy& copy) {
  // Used where there is no index, so an empty lastError means no fetch has ended yet.
  return copy.stored.lastError.empty() ? std::string("not fetched yet") : copy.stored.lastError;
}

// One line to the log pane and the same line to the report.
void Log(const std::string& line, std::vector<std::string>& ReportLines) {
  core::LogLine(line);
  ReportLines.push_back(line);
}

void Apply(BanListOutcome& outcome) {
  BanListsState& state = BL();
  // The entry is erased, so a later mention reads its state from disk again.
  if (outcome.kind == BanListOutcome::Kind::Forgotten) {
    state.copies.erase(outcome.address);
    return;
  }
  BanListCopy& copy = CopyOf(outcome.address);
  // The state is always replaced; the index only when the outcome brings one, so Failed or a plain
  // 304 keep the old index.
  copy.stored = outcome.stored;
  if (outcome.index) copy.index = std::move(outcome.index);
  const BanListSetting* setting = SettingOf(outcome.address);
  // No setting: nothing is logged, though the copy above is still updated.
  if (setting == nullptr) return;  // removed in the meantime: nothing to tell
  const std::string title = BanListTitle(*setting);
  // The TLS detail goes to the debug line before the outcome's own line.
  if (!outcome.debugDetail.empty()) core::DebugLine(outcome.debugDetail);
  switch (outcome.kind) {
    case BanListOutcome::Kind::Updated:
      core::LogLine("Ban list \"" + title + "\" updated: " + Entries(copy.index ? copy.index->Entries() : 0) + ".");
      break;
    case BanListOutcome::Kind::NotModified:
      core::DebugLine("Ban list \"" + title + "\" is up to date.");
      break;
    case BanListOutcome::Kind::Failed:
      if (outcome.problem != BanListProblem::None) {
        core::LogLine(BanListProblemText(outcome.problem, title));
      } else {
        core::LogLine("ERROR while updating ban list \"" + title + "\" ! (\"" + outcome.error + "\")");
      }
      break;
    case BanListOutcome::Kind::Loaded:
    case BanListOutcome::Kind::NoCopy:
    case BanListOutcome::Kind::Forgotten:
    case BanListOutcome::Kind::Stopped:
      break;
  }
}

void TakeOutcomes() {
  BanListsState& state = BL();
  // No worker yet means no outcomes.
  if (!state.worker) return;
  // Applied in the order the jobs ended.
  for (BanListOutcome& outcome : state.worker->Take()) Apply(outcome);
}

void StartRound() {
  BanListsState& state = BL();
  // The round's time is set before queuing, so the timer measures from its start.
  state.lastRound = core::ThePump().TickCount();
  UpdateBanListsNow(core::S().BanLists);
}

// A title typed by the player as it may be stored: no tab (it separates the stored fields) and no other
// control character.
std::string CleanTitle(const std::string& title) {
  std::string clean;
  // E.g. "A\tB " keeps "AB " and trims it to "AB".
  for (char c : title)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
  return core::Trim(clean);
}

}  // namespace

BanListsState& BL() {
  // Made on first call and shared by every function here.
  static BanListsState state;
  return state;
}

std::string BanListTitle(const BanListSetting& list) {
  // The player's title, else the file's own, else the host, else the raw address when it does not
  // parse.
  if (!list.title.empty()) return list.title;
  const BanListCopy& copy = CopyOf(list.address);
  if (!copy.stored.fileTitle.empty()) return copy.stored.fileTitle;
  try {
    return online::ParseHttpUrl(list.address).host;
  } catch (const online::HttpError&) {
    return list.address;
  }
}

void StartBanLists(const std::string& folder) {
  BanListsState& state = BL();
  state.folder = folder;
  // Copies held before are dropped, so each is read again for the new folder.
  state.copies.clear();
  // The copies on disk first, so that the checks have them at once; then the addresses are asked.
  for (const BanListSetting& list : core::S().BanLists)
    if (list.used)
      if (BanListWorker* worker = Worker()) worker->Queue({BanListJob::Kind::Load, list.address, false});
  StartRound();
}

void StopBanLists() {
  BanListsState& state = BL();
  // The worker is stopped and joined but kept; Queue ignores any later job.
  if (state.worker) state.worker->Stop();
}

void tmrBanListsTimer() {
  // Nothing is taken or queued while the program closes.
  if (core::Closing()) return;
  TakeOutcomes();
  // Tick counts, so BanListsRefreshMs is in milliseconds.
  if (core::ThePump().TickCount() - BL().lastRound >= BanListsRefreshMs) StartRound();
}

void UpdateBanListsNow(const std::vector<BanListSetting>& lists) {
  for (const BanListSetting& list : lists)
    if (list.used) QueueFetch(list.address);
}

BanListFindings AppendBanListSections(const PlayerTable& players, std::vector<std::string>& ReportLines) {
  BanListFindings findings;
  // players.size() means no vote target found.
  std::size_t firstVotable = players.size();
  for (const BanListSetting& list : core::S().BanLists) {
    if (!list.used) continue;
    // A blank line opens each list's section.
    ReportLines.emplace_back();
    const std::string title = BanListTitle(list);
    const BanListIndex* index = LoadedIndex(list.address);
    const BanListCopy& copy = CopyOf(list.address);
    if (index == nullptr) {
      Log("ERROR: No copy of the ban list \"" + title + "\" yet ! (" + LastError(copy) + ")", ReportLines);
      continue;
    }
    std::size_t hits = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
      // The player's id is trimmed before it is looked up.
      const auto hit = index->Find(core::TrimView(players[i].uniqueid));
      if (!hit) continue;
      ++hits;
      findings.namedAny = true;
      const bool trusted = TrustedByYou(players[i].uniqueid);
      // Keeps the lowest player index of any votable hit not trusted, across all lists; e.g.
      // player 3 on the first list and player 1 on the second give 1.
      if (IsVotable(hit->kind) && !trusted && i < firstVotable) firstVotable = i;
      Log(ResultLine(players[i], hit->reason) + (trusted ? TrustedSuffix : ""), ReportLines);
    }
    std::string count = PlayerCount(hits) + " in " + title;
    // The age is added only when an update time exists and it is older than BanListStaleSeconds.
    if (copy.stored.updated > 0 && Now() - copy.stored.updated > BanListStaleSeconds)
      count += " (updated " + DaysAgo(DaysSince(copy.stored.updated)) + ")";
    Log(count + ".", ReportLines);
  }
  // The vote target is a player's userid, set only when some hit was votable.
  if (firstVotable < players.size()) findings.voteTarget = players[firstVotable].userid;
  return findings;
}

namespace {

// The title of the first used list, in the player's order, whose copy names the player by the test given.
template <typename Names>
std::optional<std::string> FirstUsedListNaming(Names names) {
  for (const BanListSetting& list : core::S().BanLists) {
    if (!list.used) continue;
    const BanListIndex* index = LoadedIndex(list.address);
    // The player's order of lists decides whose title is given.
    if (index != nullptr && names(*index)) return BanListTitle(list);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> BanListNaming(std::uint32_t account) {
  return FirstUsedListNaming([account](const BanListIndex& index) { return index.FindAccount(account).has_value(); });
}

bool NamedByUsedBanList(std::string_view statusId) {
  const std::string_view id = core::TrimView(statusId);
  return FirstUsedListNaming([id](const BanListIndex& index) { return index.Find(id).has_value(); }).has_value();
}

std::vector<std::string> BanListsStatusLines() {
  const std::vector<BanListSetting>& lists = core::S().BanLists;
  // The count includes unused lists, which appear below as not used.
  std::vector<std::string> lines = {lists.size() == 1 ? std::string("1 ban list :")
                                                        : std::to_string(lists.size()) + " ban lists :"};
  for (const BanListSetting& list : lists) {
    const std::string title = BanListTitle(list);
    if (!list.used) {
      lines.push_back(title + ": not used");
      continue;
    }
    const BanListIndex* index = LoadedIndex(list.address);
    const BanListCopy& copy = CopyOf(list.address);
    if (index == nullptr) {
      lines.push_back(title + ": no copy yet (" + LastError(copy) + ")");
    } else {
      // Every list here has an index; with no update time, DaysSince(0) gives the days since 1970.
      lines.push_back(title + ": " + Entries(index->Entries()) + ", updated " + DaysAgo(DaysSince(copy.stored.updated)));
    }
  }
  return lines;
}

platform::BanListsDialogActions BanListsDialogActions() {
  platform::BanListsDialogActions actions;
  actions.onAccept = [](const BanListSetting& edited, int index, const std::vector<BanListSetting>& lists) {
    const std::string address = core::Trim(edited.address);
    const std::string scheme = core::LowerCase(address.substr(0, 8));
    bool valid = scheme.starts_with("https://") || scheme.starts_with("http://");
    try {
      // A host must parse and the address holds no space; a parse error marks it not valid.
      valid = valid && !online::ParseHttpUrl(address).host.empty() && address.find(' ') == std::string::npos;
    } catch (const online::HttpError&) {
      valid = false;
    }
    if (!valid) return std::string("ERROR: A ban list's address starts with https:// or http:// !");
    // The row being edited is skipped, so it may keep its own address.
    for (std::size_t i = 0; i < lists.size(); ++i)
      if (static_cast<int>(i) != index && lists[i].address == address)
        return std::string("ERROR: This ban list is already there !");
    // Only a used list is remembered and fetched at once.
    if (edited.used) {
      BanListSetting accepted = edited;
      accepted.title = CleanTitle(edited.title);
      accepted.address = address;
      BL().accepted[address] = accepted;
      QueueFetch(address);  // fetched at once; a check meanwhile says so
    }
    return std::string();
  };
  actions.onUpdateNow = [](const std::vector<BanListSetting>& lists) { UpdateBanListsNow(lists); };
  actions.describe = [](const std::vector<BanListSetting>& lists) {
    // Outcomes are taken first, so the rows show the latest state.
    TakeOutcomes();
    std::vector<platform::BanListRow> rows;
    for (const BanListSetting& list : lists) {
      BanListSetting shown = list;
      shown.address = core::Trim(list.address);
      platform::BanListRow row;
      row.title = BanListTitle(shown);
      row.address = shown.address;
      const BanListCopy& copy = CopyOf(shown.address);
      // An unused list never reads the disk: its row shows only an index already held.
      const BanListIndex* index = list.used ? LoadedIndex(shown.address) : copy.index.get();
      if (index != nullptr) row.entries = std::to_string(index->Entries());
      if (copy.stored.updated > 0) {
        const std::time_t when = static_cast<std::time_t>(copy.stored.updated);
        char text[32] = "";
        // When localtime fails the text stays "", and so does the row's time.
        if (const std::tm* local = std::localtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local);
        row.updated = text;
      }
      // A running or waiting job wins over every other state, then unused, then the last error.
      if (Fetching(shown.address)) {
        row.state = "Updating ...";
      } else if (!list.used) {
        row.state = "Not used";
      } else if (!copy.stored.lastError.empty()) {
        row.state = copy.stored.lastError;
      } else if (index == nullptr) {
        row.state = "Not fetched yet";
      } else {
        row.state = "Up to date";
      }
      rows.push_back(row);
    }
    return rows;
  };
  return actions;
}

void ApplyBanListsDialog(const std::vector<BanListSetting>& edited) {
  std::vector<BanListSetting> lists;
  std::set<std::string> addresses;
  for (BanListSetting list : edited) {
    list.title = CleanTitle(list.title);
    list.address = core::Trim(list.address);
    // The first row with an address is kept; later duplicates are dropped.
    if (!addresses.insert(list.address).second) continue;
    lists.push_back(list);
  }
  for (const BanListSetting& old : core::S().BanLists) {
    if (addresses.count(old.address) != 0) continue;
    // Removed: its copy goes, after any fetch of it that is under way.
    if (BanListWorker* worker = Worker()) worker->Queue({BanListJob::Kind::Forget, old.address, false});
  }
  core::S().BanLists = lists;
  // The accepted lists are now in the settings, so they are no longer needed here.
  BL().accepted.clear();
}

}  // namespace checks
