// One typical stage frame drawn on the dummy video driver with the Default
// skin: a full-screen background, 2 x 30 arrows with alpha, 12 freeze bodies,
// two gauges, 80 glyphs of text, receptors and flashes; and the cost of
// presenting a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>
#include <filesystem>

#include "bench/skin_video_fixture.h"
#include "common/settings.h"
#include "common/text.h"
#include "platform/window_events.h"
#include "render/arrow_set.h"
#include "render/font.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/skin_images.h"
#include "render/video.h"

namespace {

using namespace kv;

// The machines these run on are shared: the fastest repetition is the
// figure least disturbed by other work.
double Fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

struct Scene {
  Video video;  // the bench's own window, made before the skin drawn on it
  Skin skin;  // the bench's own skin
  Sprite background;
  bool ready = false;
};

Scene& SetUpScene() {
  static Scene scene;
  if (scene.ready) return scene;
  bench::StartVideoWithDefaultSkin(scene.video);
  scene.skin.video = &scene.video;
  ResetFont(scene.skin.font);
  LoadMainFont(scene.skin.video, scene.skin.font, scene.skin.Name());
  LoadImages(scene.skin, 0);
  EnsureAllSkinSheets(scene.skin);
  // The stage's background: the default background resampled to the screen.
  scene.background.Load(&scene.video, "Skins/Default/def-background.png", 0, 1);
  scene.background.SetSize(kScreenWidth, kScreenHeight, 1);
  scene.ready = true;
  return scene;
}

void DrawStageFrame(Scene& scene, int frame, bool changingAlpha) {
  SkinImages& s = scene.skin.images;
  ClearScreen(&scene.video, 0, 0, 0);
  scene.background.SetPosition(0, 0);
  scene.background.Draw();
  // Receptors of both players.
  for (int p = 0; p < 2; ++p) {
    for (int c = 0; c < 4; ++c) {
      Sprite& receptor = s.receptors[static_cast<std::size_t>(3 * c + (frame / 4) % 3)];
      receptor.SetPosition(40 + 336 * p + 70 * c, 55);
      receptor.Draw();
    }
  }
  // 12 freeze bodies: head, tinted body tiles clipped, tail.
  const HoldColourTables& colours = scene.skin.holdColours;
  for (int f = 0; f < 12; ++f) {
    const int column = f % 4, x = 40 + 336 * (f / 6) + 70 * column, top = 80 + 20 * (f % 6);
    const int bottom = top + 120;
    for (int y = top + 32, k = 0; y < bottom; y += 16, ++k) {
      Sprite& body = s.holds[static_cast<std::size_t>(6 * column + 1)];
      body.SetColour(colours.colours[static_cast<std::size_t>((k + frame) % 16)]);
      body.SetPosition(x, y);
      body.DrawClipped(x, top + 32, x + 64, bottom);
    }
    Sprite& head = s.holds[static_cast<std::size_t>(6 * column)];
    head.SetColour(colours.colours[0]);
    head.SetPosition(x, top);
    head.Draw();
  }
  // 2 x 30 arrows with alpha.
  for (int p = 0; p < 2; ++p) {
    for (int n = 0; n < 30; ++n) {
      const int column = n % 4;
      const int alpha = changingAlpha ? 255 - ((n * 8 + frame) % 128) : 255;
      DrawStepArrow(scene.skin.arrows, 16 * column, n % 16, 40 + 336 * p + 70 * column, 60 + (n * 14 + frame) % 420,
                    alpha, 0xFFFFFF,
                    frame % 16);
    }
  }
  // Flashes, tinted.
  for (int c = 0; c < 4; ++c) {
    Sprite& flash = s.flashes[static_cast<std::size_t>(4 * c + frame % 4)];
    flash.SetColour(0xFEFE56);
    flash.SetPosition(32 + 70 * c, 48);
    flash.Draw();
  }
  // Two gauges: frame and pattern clipped to the life.
  for (int p = 0; p < 2; ++p) {
    s.gaugeFrame[static_cast<std::size_t>(p)].SetPosition(10 + 340 * p, 6);
    s.gaugeFrame[static_cast<std::size_t>(p)].Draw();
    s.gaugePatternA.SetPosition(10 + 340 * p, 6);
    s.gaugePatternA.DrawClipped(10 + 340 * p, 6, 10 + 340 * p + 200, 38);
  }
  // 80 glyphs of text.
  DrawText(scene.skin.font, 17, 0xFFFFFF, 10, 440, "SCORE 0001234567 COMBO 123");
  DrawText(scene.skin.font, 14, 0x000000, 262, 443, "1.5x HIDDEN REVERSE");
  DrawTextOutlined(scene.skin.font, 25, 0x000000, 0xFFFF00, 200, 200, "PERFECT!! 1234", 255);
  DrawText(scene.skin.font, 14, 0xFFFFFF, 380, 463, "BOOST DARK 2x");
}

void BM_StageFrame(benchmark::State& state) {
  Scene& scene = SetUpScene();
  int frame = 0;
  for (auto _ : state) DrawStageFrame(scene, frame++, state.range(0) != 0);
  UnlockScreen(scene.video);
}
BENCHMARK(BM_StageFrame)->Arg(0)->Arg(1)->ArgName("changingAlpha")->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_PresentFrame(benchmark::State& state) {
  Scene& scene = SetUpScene();
  WindowEvents events;
  for (auto _ : state) PresentFrame(scene.video, events);
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_FullScreenBackground(benchmark::State& state) {
  Scene& scene = SetUpScene();
  for (auto _ : state) scene.background.Draw();
}
BENCHMARK(BM_FullScreenBackground)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// Pieces of the frame, to see where the time goes.
void BM_Part(benchmark::State& state) {
  Scene& scene = SetUpScene();
  SkinImages& s = scene.skin.images;
  const int part = static_cast<int>(state.range(0));
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    switch (part) {
      case 0:  // 60 note arrows (two images each), alpha 255
        for (int n = 0; n < 60; ++n) DrawStepArrow(scene.skin.arrows, 16 * (n % 4), n % 16, 40 + 70 * (n % 8),
                                                   60 + n * 6, 255, 0xFFFFFF, frame % 16);
        break;
      case 1:  // 80 glyphs at size 17
        for (int i = 0; i < 4; ++i) DrawText(scene.skin.font, 17, 0xFFFFFF, 10, 100 + 20 * i, "ABCDEFGHIJKLMNOPQRST");
        break;
      case 2:  // 12 x 6 tinted body tiles
        for (int f = 0; f < 72; ++f) {
          Sprite& body = s.holds[1];
          body.SetColour(0x80FF80 + static_cast<std::uint32_t>(f % 2));
          body.SetPosition(40 + 70 * (f % 8), 80 + 16 * (f / 8));
          body.DrawClipped(0, 0, 640, 480);
        }
        break;
      default:  // 4 tinted flashes
        for (int c = 0; c < 4; ++c) {
          s.flashes[static_cast<std::size_t>(4 * c)].SetColour(0xFEFE56);
          s.flashes[static_cast<std::size_t>(4 * c)].SetPosition(32 + 70 * c, 48);
          s.flashes[static_cast<std::size_t>(4 * c)].Draw();
        }
    }
  }
  UnlockScreen(scene.video);
}
BENCHMARK(BM_Part)->DenseRange(0, 3)->ArgName("part")->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

}  // namespace

BENCHMARK_MAIN();
