// Taking over and reading a 1 MB console dump with a 32-row status table, against a plain byte copy of the
// same file. Prints both throughputs and their ratio; the reading should stay within 3x of the copy.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "console/dump_reader.h"
#include "platform/files.h"
#include "support/temp_dir.h"
#include "time_reporter.h"

namespace {

namespace fs = std::filesystem;

// Appends kill and chat lines until the text reaches (1 << 20) - 8192 = 1,040,384 bytes; each pass
// adds two lines, so it may overshoot slightly. The 8 KiB left over roughly holds the status block
// that follows, keeping the whole dump near 1 MiB.
std::string MakeDump() {
  std::string dump;
  int line = 0;
  while (dump.size() < (1u << 20) - 8192) {
    dump += "Player" + std::to_string(line % 17) + " killed Player" + std::to_string(line % 13) + " with ak47\r\n";
    dump += "] say gg round " + std::to_string(line++) + "\r\n";
  }
  dump += "zvin\r\nhostname:  Benchmark Server\r\ntcp/ip  :  10.0.0.1:27015\r\n";
  dump += "#      name userid uniqueid frag time ping loss adr\r\n";
  // Each row has a rank from 1 to 32, a quoted name with a space, a userid from 101 to 132 and a
  // uniqueid from 400001 to 400032. The check at the end of the timed loop counts these 32 rows.
  for (int i = 1; i <= 32; ++i)
    dump += "# " + std::to_string(i) + " \"Player Number " + std::to_string(i) + "\" " + std::to_string(100 + i) + " " +
            std::to_string(400000 + i) + " 3 10:02 45 0 10.0.0." + std::to_string(i) + ":27005\r\n";
  dump += "32 users\r\n";
  return dump;
}

// The dump in a temporary directory, which is the current directory while the benchmarks run.
class Fixture {
 public:
  Fixture() {
    platform::files::WriteAll("condump000.txt", MakeDump());
    // The size comes from the file on disk, so bytes-per-second counts the bytes exactly as
    // stored.
    size_ = fs::file_size("condump000.txt");
  }
  std::size_t size() const { return size_; }

 private:
  testing_support::TempDir dir_;
  std::size_t size_ = 0;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

void BM_TakeOverAndRead(benchmark::State& state) {
  const std::size_t size = TheFixture().size();
  for (auto _ : state) {
    // The file is renamed away and then renamed back in every iteration. This leaves
    // condump000.txt in place for the next iteration and for BM_PlainCopy. The row check runs only
    // after the rename back.
    platform::files::Rename("condump000.txt", "condump.tmp");
    auto content = platform::files::ReadAll("condump.tmp");
    auto reading = console::ReadDump(*content, "46369,5");
    benchmark::DoNotOptimize(reading);
    platform::files::Rename("condump.tmp", "condump000.txt");
    if (reading.Players.size() != 32) state.SkipWithError("status table not read");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_PlainCopy(benchmark::State& state) {
  const std::size_t size = TheFixture().size();
  // The copy's result goes to DoNotOptimize so the call is kept.
  for (auto _ : state) benchmark::DoNotOptimize(platform::files::CopyOver("condump000.txt", "copy.txt"));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

BENCHMARK(BM_TakeOverAndRead)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  // No fixture is made before this point; the first benchmark creates it before its timed loop, so
  // writing the dump is not timed.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double ratio = reporter.Time("BM_TakeOverAndRead") / reporter.Time("BM_PlainCopy");
  std::printf("\ntake-over and read of a 1 MB dump: %.2fx the time of a plain copy (goal: within 3x) %s\n", ratio,
              ratio <= 3.0 ? "OK" : "OVER");
  benchmark::Shutdown();
  return 0;
}
