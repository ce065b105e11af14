#include "checks/list_search.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "checks/list_entries.h"
#include "checks/marks.h"
#include "checks/player_id.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "core/text.h"
#include "platform/files.h"

namespace checks {
namespace {

using Parser = std::optional<ListEntry> (*)(std::string_view);

// Lets the window handle its messages while a long list is read. Handling them after every line would
// cost more than the search itself; every kPumpMs keeps the window just as responsive. The clock is read
// only after each kCheckBytes of input.
class PumpWhileReading {
 public:
  PumpWhileReading() : pump_(core::ThePump()), last_(pump_.TickCount()) {}

  void After(std::string_view line) {
    unread_ += line.size() + 1;
    if (unread_ < kCheckBytes) return;
    unread_ = 0;
    if (pump_.TickCount() - last_ < kPumpMs) return;
    pump_.ProcessMessages();
    last_ = pump_.TickCount();
  }

 private:
  static constexpr std::uint32_t kPumpMs = 10;
  static constexpr std::size_t kCheckBytes = 8192;
  platform::MessagePump& pump_;
  std::uint32_t last_;
  std::size_t unread_ = 0;
};

// A cheap first look at a list entry's id before it is read as a Steam id: the last four digits of its
// number (Z of STEAM_X:Y:Z, W of [U:1:W], the 64-bit id itself) must be those of a player's account in that
// spelling. Nearly every line of a long list names nobody of the table and ends here. Every spelling that
// ClassifyId reads as one of the accounts passes.
class SteamTail {
 public:
  void Add(std::uint32_t account) {
    text_[(account / 2) % kTails] = true;
    steam3_[account % kTails] = true;
    steam64_[(kFirstSteamId64 + account) % kTails] = true;
  }

  bool MayName(std::string_view id) const {
    if (id.size() < 2) return false;
    const char first = id.front();
    if (first == 'S' || first == 's') return Has(text_, id);
    if (first == '[') return id.back() == ']' && Has(steam3_, id.substr(0, id.size() - 1));
    return first == '7' && id.size() == 17 && Has(steam64_, id);
  }

 private:
  static constexpr std::uint32_t kTails = 10000;
  static constexpr std::uint64_t kFirstSteamId64 = 76561197960265728ULL;

  // Looks up the number made of the (up to four) digits that end the text; false when it ends in another
  // character.
  static bool Has(const std::vector<bool>& tails, std::string_view text) {
    std::uint32_t tail = 0;
    std::uint32_t scale = 1;
    for (std::size_t i = 0; i < 4 && i < text.size(); ++i) {
      const char c = text[text.size() - 1 - i];
      if (c < '0' || c > '9') {
        if (i == 0) return false;
        break;
      }
      tail += static_cast<std::uint32_t>(c - '0') * scale;
      scale *= 10;
    }
    return tails[tail];
  }

  std::vector<bool> text_ = std::vector<bool>(kTails);
  std::vector<bool> steam3_ = std::vector<bool>(kTails);
  std::vector<bool> steam64_ = std::vector<bool>(kTails);
};

// The players of the table by their ids, each id read once per search rather than once per list line:
// Steam ids by account number, whatever their spelling, other ids by their exact text. Placeholders name
// nobody and are left out. A table holds a few dozen players: sorted vectors beat hash maps here.
class PlayerIndex {
 public:
  explicit PlayerIndex(const PlayerTable& players) {
    for (std::size_t i = 0; i < players.size(); ++i) {
      const std::string& id = players[i].uniqueid;
      const PlayerId kind = ClassifyId(id);
      if (kind.kind == IdKind::Steam) {
        byAccount_.push_back({kind.account, i});
        tails_.Add(kind.account);
      } else if (kind.kind != IdKind::Placeholder && !id.empty()) {
        byText_.push_back({id, i});
      }
    }
    // Stable: the players of one id stay in table order.
    std::stable_sort(byAccount_.begin(), byAccount_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::stable_sort(byText_.begin(), byText_.end(), [](auto& a, auto& b) { return a.first < b.first; });
  }

  // Calls found(index) for each player the list entry's id names, in table order.
  template <typename Found>
  void Find(std::string_view listId, Found&& found) const {
    // A Steam id never has the text of a WONID or other id, so either lookup alone decides.
    if (!byAccount_.empty() && tails_.MayName(listId)) {
      const PlayerId entry = ClassifyId(listId);
      if (entry.kind == IdKind::Steam) {
        auto at = std::lower_bound(byAccount_.begin(), byAccount_.end(), entry.account,
                                   [](const auto& player, std::uint32_t account) { return player.first < account; });
        for (; at != byAccount_.end() && at->first == entry.account; ++at) found(at->second);
        return;
      }
    }
    if (byText_.empty()) return;
    auto at = std::lower_bound(byText_.begin(), byText_.end(), listId,
                               [](const auto& player, std::string_view id) { return player.first < id; });
    for (; at != byText_.end() && at->first == listId; ++at) found(at->second);
  }

 private:
  std::vector<std::pair<std::uint32_t, std::size_t>> byAccount_;
  std::vector<std::pair<std::string_view, std::size_t>> byText_;
  SteamTail tails_;
};

struct SearchResult {
  SearchOutcome outcome;
  std::string firstHit;  // the userid of the first player listed
};

// One pass over the list. With trustedMarked, a player the player trusts is told so and is never the first
// hit (the vote's target).
SearchResult Search(const std::string& file, Parser parse, PlayerTable& players, std::vector<std::string>& ReportLines,
                    bool trustedMarked) {
  ReportLines.emplace_back();
  for (PlayerEntry& player : players) player.reported = false;
  const PlayerIndex index(players);
  std::string firstHit;
  int hits = 0;

  core::DebugLine("Opening " + file + " ...");
  platform::files::LineReader reader(file);
  const std::string failed = "ERROR: Could not load " + file + " from your mod directory !";
  // The failure goes into the report too: a report without it would read as a clean server.
  if (!reader.IsOpen()) {
    core::LogLine(failed);
    ReportLines.push_back(failed);
    return {SearchOutcome::Failed, ""};
  }
  core::DebugLine("File opened successfully.");
  PumpWhileReading pump;
  std::string_view line;
  // A close stops the search at its next handling of window messages.
  while (reader.Next(line)) {
    if (core::Closing()) return {SearchOutcome::Stopped, ""};
    if (const auto entry = parse(line)) {
      index.Find(entry->id, [&](std::size_t i) {
        PlayerEntry& player = players[i];
        if (player.reported) return;
        player.reported = true;
        ++hits;
        const bool trusted = trustedMarked && TrustedByYou(player.uniqueid);
        if (firstHit.empty() && !trusted) firstHit = player.userid;
        ReportLines.push_back(ResultLine(player, core::TrimView(entry->comment)) + (trusted ? TrustedSuffix : ""));
        core::LogLine(ReportLines.back());
      });
    }
    pump.After(line);
  }
  if (reader.Failed()) {
    core::LogLine(failed);
    ReportLines.push_back(failed);
    return {SearchOutcome::Failed, ""};
  }
  // The close came with the last messages handled: the list was read, but nobody waits for the count.
  if (core::Closing()) return {SearchOutcome::Stopped, ""};
  core::DebugLine("Search in " + file + " successful.");
  ReportLines.push_back(CountLine(hits, file));
  core::LogLine(ReportLines.back());
  return {SearchOutcome::Finished, firstHit};
}

void CountEntries(const std::string& file, bool (*isEntry)(std::string_view)) {
  platform::files::LineReader reader(file);
  long long entries = 0;
  std::string_view line;
  while (reader.Next(line))
    if (isEntry(line)) ++entries;
  const auto date = platform::files::LastWriteText(file);
  if (!reader.IsOpen() || reader.Failed() || !date) {
    core::LogLine("ERROR: Could not open " + file + " !");
    // The program ends without its exit sequence; the stop puts the game's files back first.
    core::QuietStop();
  }
  core::LogLine(file + " found. File date: " + *date + ". " +
                (entries == 1 ? std::string("1 entry") : std::to_string(entries) + " entries") + " listed.");
}

}  // namespace

std::string ResultLine(const PlayerEntry& player, std::string_view comment) {
  std::string line = player.name.empty() ? "(" + player.uniqueid + ")"
                                         : "#" + player.userid + " " + player.name + " (" + player.uniqueid + ")";
  if (!comment.empty()) line.append(" ").append(comment);
  return line;
}

std::string PlayerCount(std::size_t players) {
  return players == 1 ? std::string("1 player") : std::to_string(players) + " players";
}

std::string CountLine(int hits, const std::string& list) {
  return PlayerCount(static_cast<std::size_t>(hits)) + " in " + list + ".";
}

SearchOutcome SearchBlacklistFile(PlayerTable& players, std::vector<std::string>& ReportLines,
                                  std::string& VoteTarget) {
  const SearchResult result = Search(BlacklistFileName, ParseBanidLine, players, ReportLines, true);
  if (result.outcome == SearchOutcome::Finished) VoteTarget = result.firstHit;
  return result.outcome;
}

SearchOutcome SearchCustomFile(PlayerTable& players, std::vector<std::string>& ReportLines) {
  return Search(CustomFileName, ParseCustomLine, players, ReportLines, false).outcome;
}

std::optional<std::vector<bool>> NamedByBlacklistFile(const PlayerTable& players) {
  std::vector<bool> named(players.size(), false);
  const PlayerIndex index(players);
  platform::files::LineReader reader(BlacklistFileName);
  if (!reader.IsOpen()) return std::nullopt;
  PumpWhileReading pump;
  std::string_view line;
  while (reader.Next(line)) {
    if (core::Closing()) return std::nullopt;
    if (const auto entry = ParseBanidLine(line)) index.Find(entry->id, [&](std::size_t i) { named[i] = true; });
    pump.After(line);
  }
  if (reader.Failed() || core::Closing()) return std::nullopt;
  return named;
}

void CountBlacklistEntries() { CountEntries(BlacklistFileName, IsBanidLine); }

void CountCustomEntries() { CountEntries(CustomFileName, IsCustomLine); }

}  // namespace checks
