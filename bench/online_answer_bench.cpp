// Reading an online blacklist answer whose hit line is one long run of listing records, at 1 MiB and at
// 4 MiB. The reading must take time in proportion to the length: prints the ratio of the two times (goal:
// below 6 for four times the text; a reading that grows with the square of the length gives about 16).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "checks/online_search.h"
#include "core/runtime.h"
#include "core/system.h"
#include "support/fakes/fake_log_pane.h"
#include "support/fakes/fake_message_pump.h"
#include "time_reporter.h"

namespace {

// One hit line of records "nameNN//reason//date//admin//" filling the given number of bytes.
std::string LongAnswer(std::size_t bytes) {
  std::string line;
  for (int i = 0; line.size() < bytes; ++i) line += "name" + std::to_string(i % 100) + "//aimbot//2003-01-01//admin//";
  return line + "\n";
}

testing_support::FakeMessagePump& Pump() {
  static testing_support::FakeMessagePump pump;
  return pump;
}

testing_support::FakeLogPane& LogPane() {
  static testing_support::FakeLogPane logPane;
  return logPane;
}

void BM_OnlineAnswer(benchmark::State& state) {
  const std::string body = LongAnswer(static_cast<std::size_t>(state.range(0)) << 20);
  const checks::PlayerTable players = {{"Bob", "7", "123456", false}};
  core::Install(&Pump());
  core::Install(&LogPane());
  for (auto _ : state) {
    std::vector<std::string> report;
    std::string firstHit;
    if (checks::ReadOnlineAnswer(body, players, report, firstHit) != 1) state.SkipWithError("no hit read");
    LogPane().lines.clear();
    benchmark::DoNotOptimize(report);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

BENCHMARK(BM_OnlineAnswer)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double oneMiB = reporter.Time("BM_OnlineAnswer/1");
  const double fourMiB = reporter.Time("BM_OnlineAnswer/4");
  const double ratio = fourMiB / oneMiB;
  std::printf("\nonline answer, one hit line: 1 MiB %.1f ms, 4 MiB %.1f ms, ratio %.2f (goal: below 6, linear) %s\n",
              oneMiB, fourMiB, ratio, ratio < 6 ? "OK" : "OVER");
  benchmark::Shutdown();
  return 0;
}
