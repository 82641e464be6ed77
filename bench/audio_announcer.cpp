// The announcer's short lines of the shipped Default sound set: listing them
// (start-up) and decoding their samples (the stage's load step, once until
// the sets change). Run by hand:
//   build/bench/bench_audio_announcer --benchmark_repetitions=7
#include <benchmark/benchmark.h>

#include <string>

#include "audio/audio_library.h"
#include "audio/sound_effects_variants.h"
#include "audio/sound_set_files.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

// The Default announcer set (the settings' default).
const Settings kDefaultSets;

void SetUpSounds() {
  static bool ready = false;
  if (ready) return;
  LogDisable();
  SetSoundsFolder(std::string(KELVARA_SOURCE_DIR) + "/data/Sounds");
  AudioConfig config;
  config.openDevice = false;
  AudioInit(config);
  ready = true;
}

void BM_ListAnnouncerLines(benchmark::State& state) {
  SetUpSounds();
  for (auto _ : state) GatherAnnouncerLines(kDefaultSets);
  FreeAnnouncerLines();
}
BENCHMARK(BM_ListAnnouncerLines)->Unit(benchmark::kMillisecond);

void BM_DecodeAnnouncerSamples(benchmark::State& state) {
  SetUpSounds();
  for (auto _ : state) {
    state.PauseTiming();
    GatherAnnouncerLines(kDefaultSets);  // frees the last round's samples
    state.ResumeTiming();
    DecodeAnnouncerSamples();
  }
  FreeAnnouncerLines();
}
BENCHMARK(BM_DecodeAnnouncerSamples)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

BENCHMARK_MAIN();
