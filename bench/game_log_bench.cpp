// Following the game's console log when it has grown large over a long evening: a look that finds a few new
// lines at the end of a log of 1 GiB must cost what those lines cost, not what the file holds. Measured
// against the same look at a log of 1 MiB: both should take about the same time.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/game_log_follower.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kNewLines = "Bob connected\r\nAlice : gg\r\nCarl has joined the game\r\n";

void LookAtTheEnd(benchmark::State& state) {
  testing_support::TempDir dir;
  {
    std::ofstream(dir.path() / "qconsole.log", std::ios::binary) << "";
  }
  // A sparse file: its size without writing it.
  fs::resize_file(dir.path() / "qconsole.log", static_cast<std::uintmax_t>(state.range(0)));
  std::ofstream(dir.path() / "qconsole.log", std::ios::binary | std::ios::app) << "\n";
  console::GameLogFollower follower("qconsole.log");
  follower.StartAtEnd();
  std::size_t lines = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(dir.path() / "qconsole.log", std::ios::binary | std::ios::app) << kNewLines;
    state.ResumeTiming();
    lines += follower.Take().lines.size();
  }
  if (lines != 3 * static_cast<std::size_t>(state.iterations())) state.SkipWithError("lines were lost");
  state.counters["log_MiB"] = static_cast<double>(state.range(0)) / (1024.0 * 1024.0);
}
BENCHMARK(LookAtTheEnd)->Arg(1 << 20)->Arg(1 << 30)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
