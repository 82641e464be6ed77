// Mixer CPU per second of audio: the stage's music stream (a memory image,
// decoded as it plays) at rate 1.2 plus eight effects. Goal: under 1 % of
// one core, i.e. under 10 ms per second of audio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "audio/mixer.h"
#include "audio/pcm_data.h"
#include "bench/audio_fixtures.h"

namespace kv {
namespace {

void MixMusicAndEffects(benchmark::State& state, const std::string& kind) {
  const auto path = kind == "wav" ? bench::MusicWav(60) : bench::MusicEncoded(60, kind);
  if (path.empty()) {
    state.SkipWithError("encoder missing");
    return;
  }
  std::ifstream in(path, std::ios::binary);
  auto image = std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>());
  const auto effect = DecodeWholeFile(bench::MusicWav(2).string());
  AudioMixer mixer(44100, 2);
  const auto music = mixer.AddStream(std::make_unique<StreamSource>(OpenDecoder(OpenMemorySource(image), "")), false);
  mixer.SetAttributes(music, 52920, 100, 0);
  mixer.PlayStream(music, true, 0);
  const auto sample = mixer.AddSample(effect, 8, true);
  for (int i = 0; i < 8; ++i) mixer.SetAttributes(mixer.PlaySample(sample), -1, 30, 0);
  std::vector<float> out(2 * 1024);
  std::int64_t frame = 0;
  double busySeconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // One second of audio in device-sized buffers.
    for (int done = 0; done < 44100; done += 1024) {
      const int n = std::min(1024, 44100 - done);
      mixer.Render(out.data(), n, frame);
      frame += n;
    }
    // The music loops so that every second decodes fresh data.
    if (mixer.IsActive(music, frame) == 0) mixer.PlayStream(music, true, frame);
    benchmark::DoNotOptimize(out.data());
    busySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Share of one core the mixer takes while one second of audio plays.
  state.counters["core_percent"] = 100.0 * busySeconds / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(MixMusicAndEffects, wav_music, std::string("wav"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixMusicAndEffects, mp3_music, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MixMusicAndEffects, ogg_music, std::string("ogg"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::bench::RemoveBenchFolder();
  return 0;
}
