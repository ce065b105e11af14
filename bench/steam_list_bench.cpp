// Searching a 1,000,000-line blacklist_banned.cfg of Steam ids in mixed spellings (STEAM_0, STEAM_1,
// [U:1:W] and 64-bit ids, with and without comments) for the 32 players of a full server of today's
// client, against wc -l over the same file. Prints the fastest time of each and their ratio (goal: within
// 3x of wc -l).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "checks/list_search.h"
#include "core/runtime.h"
#include "core/system.h"
#include "support/fakes/fake_log_pane.h"
#include "support/fakes/fake_message_pump.h"
#include "support/temp_dir.h"
#include "time_reporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLines = 1000000;
constexpr int kPlayers = 32;
constexpr unsigned long long kFirstSteamId64 = 76561197960265728ULL;

// The real clock, so that the search handles messages as often as it would in the program.
class ClockPump : public testing_support::FakeMessagePump {
 public:
  std::uint32_t TickCount() override {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

// Entry i names the account 1000 + 7 * i, spelt in turn in each of the four forms.
std::string ListedId(int i) {
  const unsigned account = 1000u + 7u * static_cast<unsigned>(i);
  switch (i % 4) {
    case 0:
      return "STEAM_0:" + std::to_string(account % 2) + ":" + std::to_string(account / 2);
    case 1:
      return "[U:1:" + std::to_string(account) + "]";
    case 2:
      return std::to_string(kFirstSteamId64 + account);
    default:
      return "STEAM_1:" + std::to_string(account % 2) + ":" + std::to_string(account / 2);
  }
}

class Fixture {
 public:
  Fixture() {
    std::ofstream list(checks::BlacklistFileName, std::ios::binary);
    for (int i = 0; i < kLines; ++i) {
      list << "banid 0.0 " << ListedId(i);
      if (i % 3 != 0) list << " // Banned for cheating, case " << i;
      list << "\r\n";
    }
    list.close();
    // Every second player is listed, spread over the whole file, each in the status table's own spelling;
    // the others are not listed, and three are placeholders.
    for (int i = 0; i < kPlayers; ++i) {
      const unsigned account = i % 2 == 0 ? 1000u + 7u * static_cast<unsigned>(i * (kLines / kPlayers) + 11)
                                          : 4000000000u + static_cast<unsigned>(i);
      std::string id = "STEAM_0:" + std::to_string(account % 2) + ":" + std::to_string(account / 2);
      if (i == 1) id = "BOT";
      if (i == 3) id = "HLTV";
      if (i == 5) id = "STEAM_ID_PENDING";
      players_.push_back({"Player " + std::to_string(i), std::to_string(100 + i), id, false});
    }
    size_ = fs::file_size(checks::BlacklistFileName);
    core::Install(&pump_);
    core::Install(&logPane_);
  }
  checks::PlayerTable& players() { return players_; }
  testing_support::FakeLogPane& logPane() { return logPane_; }
  std::size_t size() const { return size_; }

 private:
  testing_support::TempDir dir_;  // the current directory while the benchmarks run
  checks::PlayerTable players_;
  ClockPump pump_;
  testing_support::FakeLogPane logPane_;
  std::size_t size_ = 0;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_SearchSteamIds(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    std::vector<std::string> report;
    std::string vote;
    checks::SearchBlacklistFile(fixture.players(), report, vote);
    fixture.logPane().lines.clear();
    // The empty line, 16 hits and the count line.
    if (report.size() != 18 || vote != "100") state.SkipWithError("wrong search result");
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.size()));
}

double ChildrenCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The fastest processor time per run of wc (and the shell that starts it) over the repetitions.
double wcCpuMs = 1e9;

void BM_WcLines(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  const double before = ChildrenCpuMs();
  for (auto _ : state) {
    if (std::system("LC_ALL=C wc -l blacklist_banned.cfg >wc.out") != 0) state.SkipWithError("wc failed");
  }
  if (state.iterations() > 0) wcCpuMs = std::min(wcCpuMs, (ChildrenCpuMs() - before) / state.iterations());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.size()));
}

// Repeated, and the fastest of each kept: the machine may be busy with other work while one of them runs.
BENCHMARK(BM_SearchSteamIds)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  TheFixture();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double search = reporter.Time("BM_SearchSteamIds");
  const double wc = reporter.Time("BM_WcLines");
  const double ratio = search / wc;
  std::printf("\nsearch of %d players in %d lines of Steam ids (%.1f MB): %.1f ms, wc -l: %.1f ms, ratio %.2fx "
              "(goal: within 3x) %s\n",
              kPlayers, kLines, TheFixture().size() / 1e6, search, wc, ratio, ratio <= 3.0 ? "OK" : "OVER");
  // On a busy machine the times above include the other programs; processor times do not.
  const double searchCpu = reporter.CpuTime("BM_SearchSteamIds");
  std::printf("processor time: search %.1f ms, wc -l with its shell %.1f ms, ratio %.2fx\n", searchCpu, wcCpuMs,
              searchCpu / wcCpuMs);
  benchmark::Shutdown();
  return 0;
}
