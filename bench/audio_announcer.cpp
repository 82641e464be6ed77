// The announcer's short lines of the shipped Default sound set: listing them
// (start-up) and decoding their samples (the stage's load step, once until
// the sets change). Run by hand:
//   build/bench/bench_audio_announcer --benchmark_repetitions=7
#include <benchmark/benchmark.h>

#include <string>

#include "audio/audio_library.h"
#include "audio/sound_effects_variants.h"
#include "audio/sound_set_files.h"
#include "audio/sound_sets.h"
#include "common/random_source.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"

namespace kv {
namespace {

// The shipped sets, read with the Default announcer.
struct BenchSounds {
  BenchSounds() : sets(audio, settings, random, std::string(KELVARA_SOURCE_DIR) + "/data/Sounds") {
    LogDisable();
    CopyToField(settings.announcerSet, kSettingsNameWidth, "Default");
    AudioConfig config;
    config.openDevice = false;
    audio.AudioInit(config);
  }
  Settings settings;
  RandomSource random;
  AudioLibrary audio;
  SoundSets sets;
};

SoundSets& SetUpSounds() {
  static BenchSounds sounds;
  return sounds.sets;
}

void BM_ListAnnouncerLines(benchmark::State& state) {
  SoundSets& sets = SetUpSounds();
  for (auto _ : state) sets.GatherAnnouncerLines();
  sets.FreeAnnouncerLines();
}
BENCHMARK(BM_ListAnnouncerLines)->Unit(benchmark::kMillisecond);

void BM_DecodeAnnouncerSamples(benchmark::State& state) {
  SoundSets& sets = SetUpSounds();
  for (auto _ : state) {
    state.PauseTiming();
    sets.GatherAnnouncerLines();  // frees the last round's samples
    state.ResumeTiming();
    sets.DecodeAnnouncerSamples();
  }
  sets.FreeAnnouncerLines();
}
BENCHMARK(BM_DecodeAnnouncerSamples)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

BENCHMARK_MAIN();
