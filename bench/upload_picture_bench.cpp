// The CPU work of one upload: composing the 640 x 510 picture from a 640 x 480 capture, encoding it at
// quality 20, the checksum and the scrambling. Printed beside it: how long the throttled connection needs
// for the same bytes at 950 B/s, which must be what bounds a session.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "anticheat/checksum.h"
#include "anticheat/compose.h"
#include "anticheat/scrambler.h"
#include "convert/jpeg_encoder.h"
#include "support/fakes/fake_screen.h"

namespace {

// A capture with texture, so the encoder has real work (a flat picture compresses to nothing).
platform::Pixels Capture() {
  platform::Pixels shot(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      shot.Set(x, y, {std::uint8_t((x * 7) ^ y), std::uint8_t(y * 3 + x / 5), std::uint8_t((x + y) * 11)});
  return shot;
}

void Compose(benchmark::State& state) {
  testing_support::FakeScreen screen;
  const platform::Pixels shot = Capture();
  for (auto _ : state) {
    auto send = anticheat::ComposeSendBitmap(screen, shot, "Player One", "de_dust", {1024, 768}, [] {});
    benchmark::DoNotOptimize(send.rgb.data());
    screen.drawnTexts.clear();
  }
}

void Encode(benchmark::State& state) {
  testing_support::FakeScreen screen;
  const auto send = anticheat::ComposeSendBitmap(screen, Capture(), "Player One", "de_dust", {1024, 768}, [] {});
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto jpeg = convert::EncodeJpeg(send, 20);
    bytes = jpeg->size();
    benchmark::DoNotOptimize(jpeg->data());
  }
  state.counters["jpeg_bytes"] = static_cast<double>(bytes);
  state.counters["seconds_at_950_Bps"] = static_cast<double>(bytes) / 950.0;
}

std::vector<std::uint8_t> Jpeg() {
  testing_support::FakeScreen screen;
  return *convert::EncodeJpeg(
      anticheat::ComposeSendBitmap(screen, Capture(), "Player One", "de_dust", {1024, 768}, [] {}), 20);
}

void Checksum(benchmark::State& state) {
  const auto jpeg = Jpeg();
  for (auto _ : state) benchmark::DoNotOptimize(anticheat::StreamChecksum(jpeg));
}

void Scramble(benchmark::State& state) {
  const auto jpeg = Jpeg();
  for (auto _ : state) benchmark::DoNotOptimize(anticheat::ScrambleStream(jpeg, 0x1234ABCD).data());
}

BENCHMARK(Compose)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(Checksum)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scramble)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
