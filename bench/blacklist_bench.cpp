// Searching a 1,000,000-line blacklist_banned.cfg for the 32 players of a full server, against
// grep -F -f with the same 32 WONIDs over the same file. Prints both times and their ratio (goal: within
// 1.5x of grep) and how much the peak memory grew during the searches (goal: flat, not the file's size).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

// The real clock, so that the search handles messages as often as it would in the program.
class ClockPump : public testing_support::FakeMessagePump {
 public:
  std::uint32_t TickCount() override {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
};

long PeakKib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

class Fixture {
 public:
  Fixture() {
    // Written line by line, so that making the file does not raise the peak memory.
    std::ofstream list(checks::BlacklistFileName, std::ios::binary);
    for (int i = 0; i < kLines; ++i)
      list << "banid 0.000 " << 1000000 + i * 7 << " // Banned for cheating, case " << i << "\r\n";
    list.close();
    // Every second player is listed, spread over the whole file.
    std::ofstream ids("ids.txt", std::ios::binary);
    for (int i = 0; i < kPlayers; ++i) {
      const int wonid = i % 2 == 0 ? 1000000 + (i * (kLines / kPlayers) + 11) * 7 : 9000000 + i;
      players_.push_back({"Player " + std::to_string(i), std::to_string(100 + i), std::to_string(wonid), false});
      ids << wonid << "\n";
    }
    size_ = fs::file_size(checks::BlacklistFileName);
    core::Install(&pump_);
    core::Install(&logPane_);
    peakBefore_ = PeakKib();
  }
  checks::PlayerTable& players() { return players_; }
  testing_support::FakeLogPane& logPane() { return logPane_; }
  std::size_t size() const { return size_; }
  long peakBefore() const { return peakBefore_; }

 private:
  testing_support::TempDir dir_;  // the current directory while the benchmarks run
  checks::PlayerTable players_;
  ClockPump pump_;
  testing_support::FakeLogPane logPane_;
  std::size_t size_ = 0;
  long peakBefore_ = 0;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_SearchBlacklistFile(benchmark::State& state) {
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

void BM_GrepFixedStrings(benchmark::State& state) {
  Fixture& fixture = TheFixture();
  for (auto _ : state) {
    // Output into a file: grep stops at the first match when its output is /dev/null.
    if (std::system("LC_ALL=C grep -c -F -f ids.txt blacklist_banned.cfg >grep.out") != 0)
      state.SkipWithError("grep failed");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fixture.size()));
}

BENCHMARK(BM_SearchBlacklistFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrepFixedStrings)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  TheFixture();
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double search = reporter.Time("BM_SearchBlacklistFile");
  const double grep = reporter.Time("BM_GrepFixedStrings");
  const double ratio = search / grep;
  const long growth = PeakKib() - TheFixture().peakBefore();
  std::printf(
      "\nsearch of %d players in %d lines (%.1f MB): %.1f ms, grep -F -f: %.1f ms, ratio %.2fx "
      "(goal: within 1.5x) %s\n",
      kPlayers, kLines, TheFixture().size() / 1e6, search, grep, ratio, ratio <= 1.5 ? "OK" : "OVER");
  std::printf("peak memory growth during the searches: %ld KiB for a %.1f MB list (goal: flat) %s\n", growth,
              TheFixture().size() / 1e6, growth < 2048 ? "OK" : "OVER");
  benchmark::Shutdown();
  return 0;
}
