// Movie background costs on the animation thread: the next frame of a
// 640 x 480 MPEG-4 movie decoded into its image at AVI Quality 1 (10 %) and
// 10 (100 %), and a frame far away (a seek to the key frame before it and
// the decoding on from there); the numbered test frames are simple
// pictures, so the demo movie stands for real content. A 60 fps frame lasts
// 16.7 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "backgrounds/background_slot.h"
#include "backgrounds/movie_clip.h"
#include "backgrounds/movie_library.h"
#include "render/video.h"
#include "tests/backgrounds/movie_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string& BenchMovie() {
  static const std::string path = [] {
    const fs::path p = fs::temp_directory_path() / ("kv_bench_movie_" + std::to_string(::getpid()) + ".avi");
    kv::test::MovieSpec spec;
    spec.width = 640;
    spec.height = 480;
    spec.frames = 250;
    spec.keyFrameInterval = 25;
    if (!kv::test::WriteNumberedMovie(p.string(), spec)) return std::string();
    return p.string();
  }();
  return path;
}

void NextFrame(benchmark::State& state) {
  kv::MovieLibrary movies;
  kv::MovieClip clip;
  if (BenchMovie().empty() || !clip.OpenMovie(nullptr, movies, BenchMovie(), static_cast<int>(state.range(0)), true)) {
    state.SkipWithError("no movie");
    return;
  }
  std::int64_t ms = 0;
  for (auto _ : state) {
    ms += 40;
    clip.DecodeMovieFrame(ms, false);
  }
  state.counters["image_width"] = clip.Width();
}
BENCHMARK(NextFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

void FarFrame(benchmark::State& state) {
  kv::MovieLibrary movies;
  kv::MovieClip clip;
  if (BenchMovie().empty() || !clip.OpenMovie(nullptr, movies, BenchMovie(), 10, true)) {
    state.SkipWithError("no movie");
    return;
  }
  std::int64_t ms = 0;
  for (auto _ : state) {
    ms = (ms + 4520) % 10000;  // 113 frames on, past the decode-ahead range: always a seek
    clip.DecodeMovieFrame(ms, false);
  }
}
BENCHMARK(FarFrame)->Unit(benchmark::kMillisecond);

// The shipped demo movie (320 x 240, busy pictures) at the default AVI
// Quality 5, frame after frame as the stage asks for them.
void DemoMovie(benchmark::State& state) {
  kv::MovieLibrary movies;
  kv::MovieClip clip;
  const std::string path = KELVARA_SOURCE_DIR "/data/Songs/Kelvara Demo/Gear Change/gear-tunnel.avi";
  if (!clip.OpenMovie(nullptr, movies, path, 50, true)) {
    state.SkipWithError("no demo movie");
    return;
  }
  std::int64_t ms = 0;
  for (auto _ : state) {
    ms += 40;
    clip.DecodeMovieFrame(ms, false);
  }
}
BENCHMARK(DemoMovie)->Unit(benchmark::kMillisecond);

// The main thread's part: the demo movie's 160 x 120 image drawn over the
// whole screen at the BG brightness (the dummy video driver).
void DrawMovieLayer(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  kv::Video video;
  kv::OpenAppWindow(video, true, false);
  kv::AppWindow window;
  kv::VideoOptions options;
  options.colourDepth = 32;
  if (kv::Window_Init(video, window, options) != 0) {
    state.SkipWithError("no video");
    return;
  }
  kv::MovieLibrary movies;
  kv::MovieFrames frames;
  const std::string path = KELVARA_SOURCE_DIR "/data/Songs/Kelvara Demo/Gear Change/gear-tunnel.avi";
  if (!frames.Clip().OpenMovie(&video, movies, path, 50, true)) {
    state.SkipWithError("no demo movie");
    return;
  }
  frames.Clip().SetBrightness(0.8f);
  frames.UpdateOnThread(1000, true);
  kv::BackgroundSlot look;
  look.drawWidth = kv::kScreenWidth;
  look.drawHeight = kv::kScreenHeight;
  const std::vector<std::pair<int, int>> tiles{{0, 0}};
  for (auto _ : state) frames.DrawTiles(look, tiles);
}
BENCHMARK(DrawMovieLayer)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  if (!BenchMovie().empty()) fs::remove(BenchMovie(), ignored);
  return 0;
}
