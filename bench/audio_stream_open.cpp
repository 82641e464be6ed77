// Time from opening a stream to its first buffer being mixed, as a preview
// starts on song select: open the file, start it, render one 1024-frame
// buffer. Goal: under 5 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "audio/audio_library.h"
#include "bench/audio_fixtures.h"

namespace kv {
namespace {

void OpenAndHearFirstBuffer(benchmark::State& state, const std::string& kind) {
  const auto path = kind == "wav" ? bench::MusicWav(180) : bench::MusicEncoded(180, kind);
  if (path.empty()) {
    state.SkipWithError("encoder missing");
    return;
  }
  AudioLibrary audio;
  AudioConfig config;
  config.openDevice = false;
  if (audio.AudioInit(config) != 1) {
    state.SkipWithError("audio init failed");
    return;
  }
  audio.AudioStart();
  std::vector<std::int16_t> out(2 * 1024);
  for (auto _ : state) {
    const AudioStream stream = audio.AudioStreamCreateFile(path.string(), 0);
    // A preview starts some way into the song.
    audio.AudioChannelSetPosition(AudioStreamChannel(stream), audio.AudioChannelSecondsToBytes(AudioStreamChannel(stream), 61.3));
    audio.AudioStreamPlay(stream, false);
    audio.AudioRenderFrames(out.data(), 1024, 0);
    benchmark::DoNotOptimize(out.data());
    state.PauseTiming();
    audio.AudioStreamFree(stream);
    state.ResumeTiming();
  }
  audio.AudioFree();
}

BENCHMARK_CAPTURE(OpenAndHearFirstBuffer, wav, std::string("wav"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndHearFirstBuffer, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(OpenAndHearFirstBuffer, ogg, std::string("ogg"))->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  kv::bench::RemoveBenchFolder();
  return 0;
}
