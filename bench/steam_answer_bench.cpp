// Reading a GetPlayerBans answer of 100 players (the most one request names), against the JSON library's
// own parse of the same text: prints the ratio of the two times. The reading adds the checks of every
// field of every asked account to the parse; goal: below 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "online/steam_web_api.h"
#include "time_reporter.h"

namespace {

constexpr std::uint64_t kFirst = 76561197960265728ULL;

std::vector<std::uint64_t> Asked() {
  std::vector<std::uint64_t> ids;
  for (std::uint64_t i = 0; i < online::SteamApiMaxIds; ++i) ids.push_back(kFirst + 1000 * i + 7);
  return ids;
}

// The answer in the API's documented shape, every third player with bans.
std::string Answer() {
  std::string body = "{\"players\":[";
  const auto ids = Asked();
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const bool banned = i % 3 == 0;
    body += std::string(i ? "," : "") + "{\"SteamId\":\"" + std::to_string(ids[i]) +
            "\",\"CommunityBanned\":" + (banned ? "true" : "false") + ",\"VACBanned\":" + (banned ? "true" : "false") +
            ",\"NumberOfVACBans\":" + (banned ? "2" : "0") + ",\"DaysSinceLastBan\":" + (banned ? "1234" : "0") +
            ",\"NumberOfGameBans\":" + (banned ? "1" : "0") + ",\"EconomyBan\":\"" + (banned ? "probation" : "none") +
            "\"}";
  }
  return body + "]}";
}

void BM_LibraryParse(benchmark::State& state) {
  const std::string body = Answer();
  for (auto _ : state) {
    auto json = nlohmann::json::parse(body);
    benchmark::DoNotOptimize(json);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

void BM_ReadPlayerBans(benchmark::State& state) {
  const std::string body = Answer();
  const auto asked = Asked();
  for (auto _ : state) {
    auto records = online::ReadPlayerBans(body, asked);
    if (records.size() != asked.size()) state.SkipWithError("records missing");
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}

BENCHMARK(BM_LibraryParse)->Unit(benchmark::kMicrosecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_ReadPlayerBans)->Unit(benchmark::kMicrosecond)->Repetitions(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double parse = reporter.Time("BM_LibraryParse");
  const double read = reporter.Time("BM_ReadPlayerBans");
  const double ratio = read / parse;
  std::printf(
      "\nSteam ban answer of 100 players (%zu bytes): library parse %.1f us, reading %.1f us, ratio %.2f "
      "(goal: below 2) %s\n",
      Answer().size(), parse, read, ratio, ratio < 2 ? "OK" : "OVER");
  benchmark::Shutdown();
  return 0;
}
