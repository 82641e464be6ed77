// Every drawing path against the blend rules computed here from first
// principles, on small random images: a = ⌊own x sprite alpha / 255⌋ (255 for
// images without alpha), tinted channel = ⌊c x tint / 255⌋, shown channel =
// t + ((s - t) x a >> 8) with a = 255 showing s, nearest-neighbour columns
// ⌊j x step / 256⌋ with step = ⌊image x 256 / shown⌋.
#include <gtest/gtest.h>

#include <random>

#include "render/image_loading.h"
#include "render/sdl/scaler.h"
#include "render/sprite.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

using test::VideoTest;

// Draws a random sprite over a random background for each case and compares the visible pixels
// with values worked out in the test. The background is kept in a second array, so the expected
// result never depends on reading the screen before the draw. Each case picks depth, size, tint,
// alpha and position to reach a different drawing path, and the whole table runs once per blender
// setting.
struct Case {
  const char* name;
  int bpp;            // of the image
  int width, height;  // shown size (0 = image size)
  // As 0xRRGGBB; white changes nothing, since c x 255 / 255 = c.
  std::uint32_t tint;
  int alpha;
  bool fast;          // SetAlphaFast instead of SetAlpha
  int left, top;      // position (may hang off the screen)
};

class BlendRules : public VideoTest {
 protected:
  void WriteScreen(int x, int y, std::uint32_t rgb) {
    SDL_LockSurface(screen_);
    std::memcpy(static_cast<std::uint8_t*>(screen_->pixels) + y * screen_->pitch + x * 4, &rgb, 4);
    SDL_UnlockSurface(screen_);
  }
};

// The shift binds tighter than the mask, so this is (v >> shift) & 0xFF.
int Channel(std::uint32_t v, int shift) { return static_cast<int>(v >> shift & 0xFF); }

class BlendRulesPaths : public BlendRules, public ::testing::WithParamInterface<bool> {};

// Run once with the processor's widest blender and once with the baseline one.
INSTANTIATE_TEST_SUITE_P(Blenders, BlendRulesPaths, ::testing::Values(false, true));

TEST_P(BlendRulesPaths, EveryPathFollowsTheRules) {
  // The background is written below as four raw bytes per pixel, which needs a 32-bit screen.
  ASSERT_EQ(screen_->format->BitsPerPixel, 32);
  const Case cases[] = {
      {"own size, white, alpha 255", 32, 0, 0, 0xFFFFFF, 255, false, 20, 30},
      {"own size, white, alpha 77", 32, 0, 0, 0xFFFFFF, 77, false, 20, 30},
      {"own size, white, fast 200", 32, 0, 0, 0xFFFFFF, 200, true, 20, 30},
      {"own size, tinted", 32, 0, 0, 0x80C0FF, 255, false, 21, 31},
      {"own size, tinted, alpha 130", 32, 0, 0, 0x406080, 130, false, 3, 4},
      {"scaled up, tinted", 32, 29, 17, 0xF0E0D0, 190, true, 100, 50},
      {"scaled down", 32, 6, 3, 0xFFFFFF, 255, false, 7, 8},
      {"off the left and top", 32, 0, 0, 0xFF8040, 128, false, -5, -3},
      {"off the right and bottom", 32, 20, 12, 0xFFFFFF, 255, false, 630, 472},
      {"24-bit, tinted, alpha 90", 24, 0, 0, 0x8080FF, 90, true, 40, 40},
      {"24-bit, scaled, alpha 255 tinted", 24, 30, 9, 0xC08040, 255, true, 40, 40},
  };
  // A fixed seed, so both blender settings meet the same images and backgrounds and a failure can
  // be repeated.
  std::mt19937 random(1234);
  for (const Case& c : cases) {
    constexpr int kW = 21, kH = 7;
    std::vector<std::uint32_t> pixels(kW * kH);
    for (std::uint32_t& p : pixels) {
      // About a quarter of the pixels are forced to be clear and a quarter opaque, so the two
      // extremes turn up often beside the partial alphas.
      const std::uint32_t roll = random() % 4;
      const std::uint32_t alpha = roll == 0 ? 0 : roll == 1 ? 255 : random() % 256;
      p = alpha << 24 | (random() & 0xFFFFFF);
    }
    Sprite sprite;
    sprite.UseBaselineBlendingOnly(GetParam());
    BitmapPtr bitmap(test::MakeBitmap(kW, kH, c.bpp, pixels));
    ASSERT_EQ(sprite.LoadFromBitmap(&video_, bitmap.get(), 0, 0, kW, kH, 1, 0), 1) << c.name;
    // A random background.
    std::vector<std::uint32_t> background(kScreenWidth * kScreenHeight);
    SDL_LockSurface(screen_);
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint32_t v = random() & 0xFFFFFF;
        background[static_cast<std::size_t>(y * kScreenWidth + x)] = v;
        // Rows are found by pitch, which may be larger than width x 4.
        std::memcpy(static_cast<std::uint8_t*>(screen_->pixels) + y * screen_->pitch + x * 4, &v, 4);
      }
    }
    SDL_UnlockSurface(screen_);
    const int w = c.width ? c.width : kW, h = c.height ? c.height : kH;
    // Cases at image size never call SetSize, so they test the unscaled path.
    if (c.width) sprite.SetSize(w, h, 0);
    sprite.SetColour(c.tint);
    if (c.fast) sprite.SetAlphaFast(c.alpha); else sprite.SetAlpha(c.alpha);
    sprite.SetPosition(c.left, c.top);
    ASSERT_EQ(sprite.Draw(), 1) << c.name;
    // For 21 columns shown as 29 the step is 5376 / 29 = 185, and the last column, 28, reads 28 x
    // 185 >> 8 = 20, the last one of the image.
    const int stepX = kW * 256 / w, stepY = kH * 256 / h;
    int checked = 0;
    for (int i = 0; i < h; ++i) {
      for (int j = 0; j < w; ++j) {
        const int x = c.left + j, y = c.top + i;
        // Pixels off the screen can't be read back; at -5, -3 this leaves 16 x 4 of the 21 x 7.
        if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
        const std::uint32_t s = pixels[static_cast<std::size_t>(((i * stepY) >> 8) * kW + ((j * stepX) >> 8))];
        const std::uint32_t t = background[static_cast<std::size_t>(y * kScreenWidth + x)];
        const int own = c.bpp == 32 ? static_cast<int>(s >> 24) : 255;
        // Rounds down: own alpha 200 with sprite alpha 130 gives 26000 / 255 = 101.
        const int a = own * c.alpha / 255;
        std::uint32_t expected = 0;
        for (int shift : {16, 8, 0}) {
          const int sc = Channel(s, shift) * Channel(c.tint, shift) / 255;
          const int tc = Channel(t, shift);
          // Full alpha needs its own branch, as white over black would otherwise give 255 x 255 >>
          // 8 = 254. A negative difference rounds down too: 0 over 255 at a = 101 is 255 - 101 =
          // 154.
          const int shown = a >= 255 ? sc : tc + ((sc - tc) * a >> 8);
          expected |= static_cast<std::uint32_t>(shown) << shift;
        }
        ASSERT_EQ(Pixel(x, y), expected) << c.name << " at " << j << "," << i;
        ++checked;
      }
    }
    // Keeps a case placed wholly off the screen from passing without a comparison.
    EXPECT_GT(checked, 0) << c.name;
    // Nothing outside the rectangle changed.
    for (const auto& [x, y] : {std::pair{c.left - 1, c.top}, {c.left + w, c.top}, {c.left, c.top - 1}, {c.left, c.top + h}}) {
      // One pixel is probed beyond each side; at 630, 472 only the left and top probes are on the
      // screen.
      if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
      EXPECT_EQ(Pixel(x, y), background[static_cast<std::size_t>(y * kScreenWidth + x)]) << c.name;
    }
  }
}

}  // namespace
}  // namespace kv
