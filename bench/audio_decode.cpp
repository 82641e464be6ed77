// Full decode of a 3-minute song into memory (what a sample load does; and
// the cost a stage would pay if it decoded its music up front).
#include <benchmark/benchmark.h>

#include <chrono>

#include "audio/pcm_data.h"
#include "bench/audio_fixtures.h"

namespace kv {
namespace {

void DecodeThreeMinutes(benchmark::State& state, const std::string& kind) {
  const auto path = bench::MusicEncoded(180, kind);
  if (path.empty()) {
    state.SkipWithError("encoder missing");
    return;
  }
  std::int64_t frames = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto pcm = DecodeWholeFile(path.string());
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    frames = pcm ? pcm->Frames() : 0;
    benchmark::DoNotOptimize(pcm);
  }
  state.counters["frames"] = static_cast<double>(frames);
  // Seconds of music decoded per second of work.
  state.counters["x_realtime"] = 180.0 * static_cast<double>(state.iterations()) / seconds;
}

BENCHMARK_CAPTURE(DecodeThreeMinutes, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeThreeMinutes, ogg, std::string("ogg"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::bench::RemoveBenchFolder();
  return 0;
}
