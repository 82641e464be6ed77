// One plug-in frame of each bundled plug-in: the fade (for those that ask),
// the render and the upload into the frame image, at SVP Quality 1, 5 and
// 10 (32 x 24, 160 x 120 and 320 x 240). A 60 fps frame has 16.7 ms.
// Run from anywhere: the plug-ins are those of this build (BUILD/Vis).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "backgrounds/vis_frame.h"
#include "backgrounds/vis_plugin.h"
#include "render/video.h"

namespace {

const char* const kPlugins[] = {"Vis/Spectrum/spectrum.svp", "Vis/Oscilloscope/oscilloscope.svp",
                                "Vis/Trails/trails.svp"};

void BM_PluginFrame(benchmark::State& state) {
  static kv::Video video;  // the bench's one window, open for the whole run
  static bool videoUp = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    kv::OpenAppWindow(video, true, false);
    kv::AppWindow window;
    return kv::Window_Init(video, window, kv::VideoOptions{}) == 0;
  }();
  if (!videoUp) {
    state.SkipWithError("no video");
    return;
  }
  const std::string path = std::string(KELVARA_BINARY_DIR) + "/" + kPlugins[state.range(0)];
  kv::VisPlugin plugin;
  if (!kv::LoadVisPlugin(plugin, path, kv::kVisModeStartUp)) {
    state.SkipWithError("plug-in not built");
    return;
  }
  kv::VisFrame frame;
  frame.Create(&video, static_cast<int>(state.range(1)), true);
  KvVisAudio& audio = frame.Audio();
  for (int i = 0; i < KV_VIS_WAVE_SAMPLES; ++i) audio.waveformLeft[i] = audio.waveformRight[i] = static_cast<std::int8_t>(i % 200 - 100);
  for (int i = 0; i < KV_VIS_SPECTRUM_BINS; ++i) audio.spectrumLeft[i] = audio.spectrumRight[i] = static_cast<std::uint8_t>(255 - i);
  std::int32_t t = 0;
  for (auto _ : state) benchmark::DoNotOptimize(frame.Render(plugin, t += 16, nullptr, kv::AudioChannel{}));
  state.SetLabel(std::string(plugin.module->name) + " " + std::to_string(frame.Width()) + "x" +
                 std::to_string(frame.Height()));
  frame.Free();
}
BENCHMARK(BM_PluginFrame)->ArgsProduct({{0, 1, 2}, {10, 50, 100}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
