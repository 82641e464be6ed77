// What a screen's load step costs now that the skin images are decoded on
// demand: the shipped Default skin's images a screen ensures, from nothing
// decoded (the first entry after start-up or a skin change), and the
// start-up LoadImages that decodes none. Run by hand:
//   build/bench/bench_screens_skin_images --benchmark_repetitions=7
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "backgrounds/stage_layer.h"
#include "bench/skin_video_fixture.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/text.h"
#include "render/skin.h"
#include "render/skin_images.h"
#include "render/video.h"
#include "screens/song_select_view.h"

namespace kv {
namespace {

// The benches' one window, open for the whole run.
Video& SetUpVideo() {
  static Video video;
  static bool ready = false;
  if (ready) return video;
  bench::StartVideoWithDefaultSkin(video);
  LogDisable();
  ready = true;
  return video;
}

// The lists the screens ensure (song select's view, the stage's load step).
void EnsureSongSelect(Skin& skin) { EnsureSkinSheets(skin, kSongSelectSkinSheets); }
void EnsureStage(Skin& skin) { EnsureSkinSheets(skin, kStageSkinSheets); }

void BM_StartUpLoadImages(benchmark::State& state) {
  Video& video = SetUpVideo();
  Skin skin;  // the bench's own, nothing decoded
  skin.video = &video;
  for (auto _ : state) benchmark::DoNotOptimize(LoadImages(skin, 0));
  FreeSkinImages(skin);
}
BENCHMARK(BM_StartUpLoadImages)->Unit(benchmark::kMillisecond);

template <void (*Ensure)(Skin&)>
void BM_EnsureFromNothing(benchmark::State& state) {
  Video& video = SetUpVideo();
  Skin skin;  // the bench's own, nothing decoded
  skin.video = &video;
  for (auto _ : state) {
    state.PauseTiming();
    LoadImages(skin, 0);  // frees what the last round decoded
    state.ResumeTiming();
    Ensure(skin);
  }
  FreeSkinImages(skin);
}
BENCHMARK(BM_EnsureFromNothing<EnsureSongSelect>)->Name("SongSelectEntry")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnsureFromNothing<EnsureStage>)->Name("StageLoadStep")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnsureFromNothing<EnsureAllSkinSheets>)->Name("EveryImage")->Unit(benchmark::kMillisecond);

// A later entry: everything it needs is decoded already.
void BM_EnsureAgain(benchmark::State& state) {
  Video& video = SetUpVideo();
  Skin skin;  // the bench's own, nothing decoded
  skin.video = &video;
  LoadImages(skin, 0);
  EnsureStage(skin);
  for (auto _ : state) EnsureStage(skin);
  FreeSkinImages(skin);
}
BENCHMARK(BM_EnsureAgain)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kv

BENCHMARK_MAIN();
