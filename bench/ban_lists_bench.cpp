// Ban lists by URL, read once when a copy is taken and looked up at every check, beside today's search of
// blacklist_banned.cfg, which reads its whole file at every check. Prints:
//  - a check of 32 players against 5 lists of 1,000,000 entries in total (goal: the lists' part within 5 ms),
//    beside one search of a 1,000,000-line blacklist_banned.cfg for scale;
//  - taking a copy: ReadBanList of a 1,000,000-line ban file against the search of the same file (goal: within
//    3x);
//  - the bytes an index holds per entry with reasons of 20 characters, by its own count and by the heap's
//    (goal: within 64).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "checks/ban_list_reader.h"
#include "checks/list_search.h"
#include "checks/player_id.h"
#include "core/system.h"
#include "support/fakes/fake_log_pane.h"
#include "support/fakes/fake_message_pump.h"
#include "support/temp_dir.h"
#include "time_reporter.h"

namespace {

constexpr std::uint32_t kLines = 1000000;
constexpr std::uint32_t kLists = 5;
constexpr std::uint32_t kPlayers = 32;

// The real clock, so that the search handles messages as often as it would in the program.
class ClockPump : public testing_support::FakeMessagePump {
 public:
  std::uint32_t TickCount() override {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

// Accounts spread over the whole range, one per line, in no order (as bans come); reasons of 20 characters,
// each its own (the worst case for the index: nothing to share).
std::uint32_t AccountOfLine(std::uint32_t line) {
  return 1000 + static_cast<std::uint32_t>(std::uint64_t{line} * 7919 % kLines) * 37;
}

std::string Reason(std::uint32_t line) {
  char text[32];
  std::snprintf(text, sizeof text, "Cheating case %06u", line);  // 20 characters
  return text;
}

std::string BanLine(std::uint32_t line) {
  const std::uint32_t w = AccountOfLine(line);
  return "banid 0.0 STEAM_0:" + std::to_string(w % 2) + ":" + std::to_string(w / 2) + " // " +
         Reason(line) + "\r\n";
}

// Lines first to last, as a list of that many lines in the game's ban file form.
std::string BanFile(std::uint32_t first, std::uint32_t last) {
  std::string content;
  content.reserve((last - first) * 56);
  for (std::uint32_t line = first; line < last; ++line) content += BanLine(line);
  return content;
}

class Fixture {
 public:
  Fixture() {
    core::Install(&pump_);
    core::Install(&logPane_);
    whole_ = BanFile(0, kLines);
    std::ofstream(checks::BlacklistFileName, std::ios::binary) << whole_;
    for (std::uint32_t list = 0; list < kLists; ++list) {
      checks::BanListRead read = checks::ReadBanList(BanFile(list * kLines / kLists, (list + 1) * kLines / kLists));
      if (read.problem != checks::BanListProblem::None) std::abort();
      lists_.push_back(std::make_shared<const checks::BanListIndex>(std::move(read.index)));
    }
    // Every second player is listed, spread over the lists; the others are near misses.
    for (std::uint32_t i = 0; i < kPlayers; ++i) {
      const std::uint32_t line = i * (kLines / kPlayers) + 11;
      const std::uint32_t w = AccountOfLine(line) + (i % 2 == 0 ? 0 : 1);
      players_.push_back({"Player " + std::to_string(i), std::to_string(100 + i),
                          "STEAM_0:" + std::to_string(w % 2) + ":" + std::to_string(w / 2), false});
    }
  }
  const std::string& whole() const { return whole_; }
  const std::vector<std::shared_ptr<const checks::BanListIndex>>& lists() const { return lists_; }
  checks::PlayerTable& players() { return players_; }
  testing_support::FakeLogPane& logPane() { return logPane_; }

 private:
  testing_support::TempDir dir_;  // the current directory while the benchmarks run
  ClockPump pump_;
  testing_support::FakeLogPane logPane_;
  std::string whole_;
  std::vector<std::shared_ptr<const checks::BanListIndex>> lists_;
  checks::PlayerTable players_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

// The lists' part of a check: each player of the table looked up in each list, the hits collected as a
// report section would take them.
void BM_CheckPlayersInBanLists(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    std::size_t hits = 0;
    for (const auto& list : fixture.lists())
      for (const checks::PlayerEntry& player : fixture.players())
        if (const auto hit = list->Find(player.uniqueid)) hits += hit->reason.size() > 0;
    if (hits != kPlayers / 2) state.SkipWithError("wrong number of hits");
    benchmark::DoNotOptimize(hits);
  }
}

void BM_SearchBlacklistFile(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    std::vector<std::string> report;
    std::string vote;
    checks::SearchBlacklistFile(fixture.players(), report, vote);
    fixture.logPane().lines.clear();
    // The empty line, 16 hits and the count line.
    if (report.size() != 2 + kPlayers / 2 || vote != "100") state.SkipWithError("wrong search result");
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.whole().size()));
}

void BM_ReadBanList(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    checks::BanListRead read = checks::ReadBanList(fixture.whole());
    if (read.index.Entries() != kLines) state.SkipWithError("wrong number of entries");
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.whole().size()));
}

BENCHMARK(BM_CheckPlayersInBanLists)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SearchBlacklistFile)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadBanList)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What one index of kLines entries holds: by its own count, and by the heap's count of the bytes in use
// around its making (the content it was read from is dropped first).
void PrintMemory() {
  const std::size_t heapBefore = mallinfo2().uordblks;
  std::string content = BanFile(0, kLines);
  checks::BanListRead read = checks::ReadBanList(content);
  content = std::string();
  const std::size_t heapAfter = mallinfo2().uordblks;
  const auto entries = static_cast<double>(read.index.Entries());
  const double counted = static_cast<double>(read.index.MemoryBytes()) / entries;
  const double heap = (static_cast<double>(heapAfter) - static_cast<double>(heapBefore)) / entries;
  std::printf("resident bytes per entry, reasons of 20 characters, each its own: %.1f by MemoryBytes, %.1f by "
              "the heap (goal: within 64) %s\n",
              counted, heap, counted <= 64 && heap <= 64 ? "OK" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  TheFixture();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double check = reporter.Time("BM_CheckPlayersInBanLists") / 1000.0;
  const double search = reporter.Time("BM_SearchBlacklistFile") / 1000.0;
  const double read = reporter.Time("BM_ReadBanList") / 1000.0;
  const double searchCpu = reporter.CpuTime("BM_SearchBlacklistFile") / 1000.0;
  const double readCpu = reporter.CpuTime("BM_ReadBanList") / 1000.0;
  auto verdict = [](bool met) { return met ? "OK" : "OVER"; };
  std::printf("\ncheck of %u players against %u ban lists of %u entries in total: %.4f ms (goal: within 5 ms) %s;"
              " for scale, today's search of one %u-line blacklist_banned.cfg: %.1f ms\n",
              kPlayers, kLists, kLines, check, verdict(check <= 5.0), kLines, search);
  // On a machine shared with other work the wall-clock times measure that work too; the processor times
  // of this process do not.
  std::printf("taking a %u-line ban file (%.1f MB): %.1f ms, today's search of the same file: %.1f ms, ratio %.2fx "
              "(goal: within 3x) %s; processor time %.1f ms against %.1f ms, ratio %.2fx %s\n",
              kLines, TheFixture().whole().size() / 1e6, read, search, read / search, verdict(read / search <= 3.0),
              readCpu, searchCpu, readCpu / searchCpu, verdict(readCpu / searchCpu <= 3.0));
  PrintMemory();
  benchmark::Shutdown();
  return 0;
}
