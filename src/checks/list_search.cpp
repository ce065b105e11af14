#include "checks/list_search.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "checks/list_entries.h"
#include "core/lifecycle.h"
#include "core/options.h"
#include "core/runtime.h"
#include "platform/files.h"

namespace checks {
namespace {

using Parser = std::optional<ListEntry> (*)(std::string_view);

// Lets the window handle its messages while a long list is read. Handling them after every line would
// cost more than the search itself; every kPumpMs keeps the window just as responsive. The clock is read
// only after each kCheckBytes of input.
class MessagePump {
 public:
  MessagePump() : host_(core::TheHost()), last_(host_.TickCount()) {}

  void After(std::string_view line) {
    unread_ += line.size() + 1;
    if (unread_ < kCheckBytes) return;
    unread_ = 0;
    if (host_.TickCount() - last_ < kPumpMs) return;
    host_.ProcessMessages();
    last_ = host_.TickCount();
  }

 private:
  static constexpr std::uint32_t kPumpMs = 10;
  static constexpr std::size_t kCheckBytes = 8192;
  platform::Host& host_;
  std::uint32_t last_;
  std::size_t unread_ = 0;
};

// The players of the table by WONID, each list in table order.
using PlayerIndex = std::unordered_map<std::string_view, std::vector<std::size_t>>;

PlayerIndex IndexPlayers(const PlayerTable& players) {
  PlayerIndex index;
  for (std::size_t i = 0; i < players.size(); ++i) index[players[i].uniqueid].push_back(i);
  return index;
}

struct SearchResult {
  SearchOutcome outcome;
  std::string firstHit;  // the userid of the first player listed
};

// One pass over the list.
SearchResult Search(const std::string& file, Parser parse, PlayerTable& players,
                                  std::vector<std::string>& ReportLines) {
  ReportLines.emplace_back();
  for (PlayerEntry& player : players) player.reported = false;
  const PlayerIndex index = IndexPlayers(players);
  std::string firstHit;
  int hits = 0;

  core::DebugLine("Opening " + file + " ...");
  platform::files::LineReader reader(file);
  const std::string failed = "ERROR: Could not load " + file + " from your mod directory !";
  if (!reader.IsOpen()) {
    core::LogLine(failed);
    return {SearchOutcome::Failed, ""};
  }
  core::DebugLine("File opened successfully.");
  MessagePump pump;
  std::string_view line;
  // A close stops the search at its next handling of window messages.
  while (reader.Next(line)) {
    if (core::Closing()) return {SearchOutcome::Stopped, ""};
    if (const auto entry = parse(line)) {
      if (const auto found = index.find(entry->wonid); found != index.end()) {
        for (std::size_t i : found->second) {
          PlayerEntry& player = players[i];
          if (player.reported) continue;
          player.reported = true;
          ++hits;
          if (firstHit.empty()) firstHit = player.userid;
          ReportLines.push_back(ResultLine(player, entry->comment));
          core::LogLine(ReportLines.back());
        }
      }
    }
    pump.After(line);
  }
  if (reader.Failed()) {
    core::LogLine(failed);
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
  const SearchResult result = Search(BlacklistFileName, ParseBanidLine, players, ReportLines);
  if (result.outcome == SearchOutcome::Finished) VoteTarget = result.firstHit;
  return result.outcome;
}

SearchOutcome SearchCustomFile(PlayerTable& players, std::vector<std::string>& ReportLines) {
  return Search(CustomFileName, ParseCustomLine, players, ReportLines).outcome;
}

void CountBlacklistEntries() { CountEntries(BlacklistFileName, IsBanidLine); }

void CountCustomEntries() { CountEntries(CustomFileName, IsCustomLine); }

}  // namespace checks
