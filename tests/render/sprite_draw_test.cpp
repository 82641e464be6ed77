// Pixel-exact checks of the SDL back end's direct copy, scaler and blender.
#include <gtest/gtest.h>

#include "render/image_loading.h"
#include "render/sprite.h"
#include "render/video.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

using test::VideoTest;

constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kMagenta = 0xFFFF00FF;

// A sprite made from pixels through LoadFromBitmap (no key).
void MakeSprite(kv::Video& video, Sprite& sprite, int w, int h, int bpp, const std::vector<std::uint32_t>& pixels, int key = 0,
                int convert = 0) {
  // Pixels are listed row by row from the top. The bitmap goes away on return while the tests draw
  // later, so the sprite must keep its own copy.
  BitmapPtr bitmap(test::MakeBitmap(w, h, bpp, pixels));
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_EQ(sprite.LoadFromBitmap(&video, bitmap.get(), 0, 0, w, h, convert, key), 1);
}

// These tests compare full 0xRRGGBB values, so they need eight bits per channel; SpriteDraw16
// below covers the 5-6-5 target.
class SpriteDraw : public VideoTest {};

TEST_F(SpriteDraw, UntintedSpriteAtItsSizeIsCopiedPixelForPixel) {
  Sprite sprite;
  MakeSprite(video_, sprite, 2, 2, 24, {kRed, kGreen, kBlue, 0xFF123456}, 0, 1);
  sprite.SetPosition(10, 20);
  EXPECT_EQ(sprite.Draw(), 1);
  EXPECT_EQ(Pixel(10, 20), 0xFF0000u);
  EXPECT_EQ(Pixel(11, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(10, 21), 0x0000FFu);
  EXPECT_EQ(Pixel(11, 21), 0x123456u);
  // The column just right of the 2-wide sprite must stay black.
  EXPECT_EQ(Pixel(12, 20), 0u);
}

TEST_F(SpriteDraw, TintMultipliesEachChannel) {
  Sprite sprite;
  MakeSprite(video_, sprite, 1, 1, 24, {0xFFC8C8C8});
  // 0xC8 is 200 in every channel, so one grey pixel shows a partial, a full and a zero factor at
  // once.
  sprite.SetColour(0x80FF00);
  sprite.SetPosition(5, 5);
  sprite.Draw();
  // 200 x 128 / 255 = 100, 200 x 255 / 255 = 200, 200 x 0 = 0.
  EXPECT_EQ(Pixel(5, 5), 0x64C800u);
}

TEST_F(SpriteDraw, HalfBrightnessOnWhiteGives127WithTheSamePosition) {
  for (int bpp : {24, 32}) {
    Fill(0);
    Sprite sprite;
    MakeSprite(video_, sprite, 2, 1, bpp, {kWhite, kWhite});
    sprite.SetBrightness(0.5f);
    // 0.5 x 255 = 127.5 is cut to 127, which is 0x7F.
    EXPECT_EQ(sprite.EffectiveArgb(), 0xFF7F7F7Fu);
    sprite.SetPosition(3, 4);
    sprite.Draw();
    // Blending 127 over black with alpha 255 by the >> 8 formula would give 127 x 255 >> 8 = 126,
    // so the exact 127 shows that opaque pixels are not darkened, with or without an alpha
    // channel.
    EXPECT_EQ(Pixel(3, 4), 0x7F7F7Fu) << bpp;
    EXPECT_EQ(Pixel(4, 4), 0x7F7F7Fu) << bpp;
    EXPECT_EQ(Pixel(2, 4), 0u) << bpp;
    EXPECT_EQ(Pixel(5, 4), 0u) << bpp;
  }
}

TEST_F(SpriteDraw, AlphaZeroDrawsNothingAndSucceeds) {
  Fill(0x102030);
  for (int scaled = 0; scaled < 2; ++scaled) {
    Sprite sprite;
    MakeSprite(video_, sprite, 2, 2, 24, {kWhite, kWhite, kWhite, kWhite}, 0, 1);
    sprite.SetAlpha(0);
    // A size other than the image's own takes the draw off the direct copy, so both paths are
    // covered.
    if (scaled) sprite.SetSize(4, 4, 0);
    sprite.SetPosition(0, 0);
    // Alpha 0 counts as a successful draw and returns 1, unlike an unloaded sprite or an empty
    // clip rectangle, which return 0.
    EXPECT_EQ(sprite.Draw(), 1);
    EXPECT_EQ(sprite.DrawPlain(), 1);
    EXPECT_EQ(Pixel(0, 0), 0x102030u);
    EXPECT_EQ(Pixel(1, 1), 0x102030u);
  }
}

TEST_F(SpriteDraw, SpriteAlphaBlendsNonAlphaImagesThroughTheScaler) {
  Fill(0x204060);
  Sprite sprite;
  MakeSprite(video_, sprite, 1, 1, 24, {0xFFE0C0A0});
  sprite.SetAlphaFast(128);
  // Doubling the width forces the scaler; both target columns sample the single source column.
  sprite.SetSize(2, 1, 0);
  sprite.Draw();
  // t + ((s - t) x a >> 8)
  const auto blend = [](int t, int s, int a) { return t + ((s - t) * a >> 8); };
  // Red is 32 + (192 x 128 >> 8) = 128, green 64 + 64 and blue 96 + 32, so the whole pixel comes
  // to 0x808080.
  const std::uint32_t expected = static_cast<std::uint32_t>(blend(0x20, 0xE0, 128)) << 16 |
                                 static_cast<std::uint32_t>(blend(0x40, 0xC0, 128)) << 8 |
                                 static_cast<std::uint32_t>(blend(0x60, 0xA0, 128));
  EXPECT_EQ(Pixel(0, 0), expected);
  EXPECT_EQ(Pixel(1, 0), expected);
}

TEST_F(SpriteDraw, OwnAlphaTimesSpriteAlphaIsAppliedOnce) {
  Fill(0);
  Sprite sprite;
  // Own alpha 255 and 102 (0x66).
  MakeSprite(video_, sprite, 2, 1, 32, {0xFFFFFFFF, 0x66FFFFFF});
  sprite.SetAlpha(128);
  // The stored pixel alpha now carries the sprite alpha: ⌊255 x 128 / 255⌋, ⌊102 x 128 / 255⌋.
  SDL_Surface* surface = sprite.Surface();
  SDL_LockSurface(surface);
  const auto* pixels = static_cast<const std::uint32_t*>(surface->pixels);
  EXPECT_EQ(pixels[0] >> 24, 128u);
  EXPECT_EQ(pixels[1] >> 24, 51u);
  SDL_UnlockSurface(surface);
  // The scaler uses the own alpha with the sprite alpha once, not twice.
  sprite.SetColour(0xFFFFFE);
  sprite.SetPosition(0, 0);
  sprite.Draw();
  // Only red is compared because the tint 0xFFFFFE, there to force the scaler, lowers blue alone.
  // The second pixel gives 255 x 51 >> 8 = 50; with the sprite alpha applied twice its alpha would
  // be 25 and the result 24.
  EXPECT_EQ(Pixel(0, 0) >> 16, static_cast<std::uint32_t>(255 * 128 >> 8));
  EXPECT_EQ(Pixel(1, 0) >> 16, static_cast<std::uint32_t>(255 * 51 >> 8));
  // Back to 255 restores the own alpha exactly (seen through Surface()).
  sprite.SetAlpha(255);
  surface = sprite.Surface();
  SDL_LockSurface(surface);
  // The pixel alpha must be worked out from the kept own alpha. Scaling the stored 51 by 255 / 255
  // would leave 51, and 102 would be lost.
  EXPECT_EQ(static_cast<const std::uint32_t*>(surface->pixels)[1] >> 24, 0x66u);
  SDL_UnlockSurface(surface);
}

// Unlike SetAlpha, this changes only the sprite's own value: the stored pixel alpha stays 0xC0
// while AlphaValue and the top byte of EffectiveArgb become 10.
TEST_F(SpriteDraw, SetAlphaFastLeavesPixelsAlone) {
  Sprite sprite;
  MakeSprite(video_, sprite, 1, 1, 32, {0xC0FFFFFF});
  sprite.SetAlphaFast(10);
  SDL_LockSurface(sprite.Surface());
  EXPECT_EQ(static_cast<const std::uint32_t*>(sprite.Surface()->pixels)[0] >> 24, 0xC0u);
  SDL_UnlockSurface(sprite.Surface());
  EXPECT_EQ(sprite.AlphaValue(), 10);
  EXPECT_EQ(sprite.EffectiveArgb() >> 24, 10u);
}

TEST_F(SpriteDraw, KeyedPixelsAreSkippedOnBothPaths) {
  // Bottom-left pixel (magenta) is the key.
  const std::vector<std::uint32_t> pixels = {kRed, kMagenta, kMagenta, kGreen};
  for (int tinted = 0; tinted < 2; ++tinted) {
    // The background is not black, so a skipped pixel can be told from one drawn black.
    Fill(0x0A0B0C);
    Sprite sprite;
    MakeSprite(video_, sprite, 2, 2, 24, pixels, 1, 0);
    EXPECT_TRUE(sprite.ColourKeyEnabled());
    EXPECT_EQ(sprite.ColourKey(), 0xFF00FFu);
    // A tint just off white leaves the direct copy. It would turn magenta into 0xFE00FE, so the
    // key has to be compared before tinting.
    if (tinted) sprite.SetColour(0xFEFEFE);
    sprite.SetPosition(0, 0);
    sprite.Draw();
    EXPECT_EQ(Pixel(1, 0), 0x0A0B0Cu) << tinted;
    EXPECT_EQ(Pixel(0, 1), 0x0A0B0Cu) << tinted;
    EXPECT_NE(Pixel(0, 0), 0x0A0B0Cu) << tinted;
    EXPECT_NE(Pixel(1, 1), 0x0A0B0Cu) << tinted;
  }
}

TEST_F(SpriteDraw, KeyIsTheSheetsBottomLeftPixelNotTheRectangles) {
  Sprite sprite;
  // 2 x 2 sheet; bottom-left is blue. Cut the top row only.
  BitmapPtr sheet(test::MakeBitmap(2, 2, 24, {kRed, kBlue, kBlue, kGreen}));
  // The cut row's own bottom-left pixel is red. Were the key taken from the rectangle, red would
  // vanish and blue would be drawn.
  ASSERT_EQ(sprite.LoadFromBitmap(&video_, sheet.get(), 0, 0, 2, 1, 0, 1), 1);
  EXPECT_EQ(sprite.ColourKey(), 0x0000FFu);
  Fill(0);
  sprite.SetPosition(0, 0);
  sprite.Draw();
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 0), 0u);  // blue is keyed
}

TEST_F(SpriteDraw, ThirtyTwoBitSheetsAreNeverKeyed) {
  Sprite sprite;
  BitmapPtr sheet(test::MakeBitmap(1, 1, 32, {kMagenta}));
  // Keying is asked for, and the only pixel is also the bottom-left one, so a key would hide it.
  ASSERT_EQ(sprite.LoadFromBitmap(&video_, sheet.get(), 0, 0, 1, 1, 1, 1), 1);
  EXPECT_FALSE(sprite.ColourKeyEnabled());
  sprite.Draw();
  EXPECT_EQ(Pixel(0, 0), 0xFF00FFu);
}

TEST_F(SpriteDraw, ScalerUsesEightEightNearestNeighbour) {
  Sprite sprite;
  MakeSprite(video_, sprite, 3, 1, 24, {kRed, kGreen, kBlue});
  // Two rows from one give a vertical step of 128, and 0 and 128 both shift down to source row 0,
  // so the rows match.
  sprite.SetSize(5, 2, 0);
  sprite.SetPosition(0, 0);
  sprite.Draw();
  // step = ⌊3 / 5 x 256⌋ = 153; columns j x 153 >> 8 = 0, 0, 1, 1, 2.
  const std::uint32_t expected[5] = {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00, 0x0000FF};
  for (int x = 0; x < 5; ++x) {
    EXPECT_EQ(Pixel(x, 0), expected[x]) << x;
    EXPECT_EQ(Pixel(x, 1), expected[x]) << x;
  }
  EXPECT_EQ(Pixel(5, 0), 0u);
}

TEST_F(SpriteDraw, ClippedDrawsStayInsideTheRectangle) {
  for (int scaled = 0; scaled < 2; ++scaled) {
    Fill(0);
    Sprite sprite;
    MakeSprite(video_, sprite, 4, 4, 24, std::vector<std::uint32_t>(16, kWhite), 0, 1);
    if (scaled) sprite.SetColour(0xFFFFFE);
    sprite.SetPosition(10, 10);
    // Right and bottom are exclusive: columns 11 and 12 of row 11 are drawn, column 13 and row 12
    // are not.
    EXPECT_EQ(sprite.DrawClipped(11, 11, 13, 12), 1);
    EXPECT_EQ(Pixel(10, 10), 0u) << scaled;
    EXPECT_NE(Pixel(11, 11), 0u) << scaled;
    EXPECT_NE(Pixel(12, 11), 0u) << scaled;
    EXPECT_EQ(Pixel(13, 11), 0u) << scaled;
    EXPECT_EQ(Pixel(11, 12), 0u) << scaled;
    // Clipping must not move the sprite.
    EXPECT_EQ(sprite.X(), 10);
    // An empty rectangle draws nothing.
    Fill(0);
    // Left equal to right and left beyond right both count as empty and return 0.
    EXPECT_EQ(sprite.DrawClipped(12, 10, 12, 20), 0);
    EXPECT_EQ(sprite.DrawClipped(14, 10, 12, 20), 0);
    EXPECT_EQ(Pixel(12, 12), 0u);
  }
}

TEST_F(SpriteDraw, DrawPartShowsAWindowOfALargerImage) {
  Sprite sprite;
  MakeSprite(video_, sprite, 4, 1, 24, {kRed, kGreen, kBlue, kWhite}, 0, 1);
  // The window is 2 x 1 at (100, 50), starting at image column 1. The sprite is moved to 100 - 1 =
  // 99 and clipped to the window, and it stays at 99 afterwards.
  EXPECT_EQ(DrawPart(sprite, 100, 50, 2, 1, 1, 0), 1);
  EXPECT_EQ(sprite.X(), 99);
  EXPECT_EQ(Pixel(99, 50), 0u);
  EXPECT_EQ(Pixel(100, 50), 0x00FF00u);
  EXPECT_EQ(Pixel(101, 50), 0x0000FFu);
  EXPECT_EQ(Pixel(102, 50), 0u);
}

TEST_F(SpriteDraw, DrawPlainCopiesAtImageSizeWhenUntinted) {
  Sprite sprite;
  MakeSprite(video_, sprite, 1, 1, 24, {kRed}, 0, 1);
  // DrawPlain must ignore this size while there is no tint, so only one pixel appears.
  sprite.SetSize(3, 3, 0);
  sprite.SetPosition(0, 0);
  sprite.DrawPlain();
  EXPECT_EQ(Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(Pixel(1, 1), 0u);
}

TEST_F(SpriteDraw, UnloadedSpritesRefuseEveryOperation) {
  Sprite sprite;
  EXPECT_EQ(sprite.Draw(), 0);
  EXPECT_EQ(sprite.DrawPlain(), 0);
  EXPECT_EQ(sprite.SetPosition(1, 1), 0);
  EXPECT_EQ(sprite.SetAlpha(3), 0);
  EXPECT_EQ(sprite.SetColour(1), 0);
  EXPECT_EQ(sprite.ClearPixels(), 0);
  EXPECT_EQ(sprite.Free(), 0);
  // SetDither is the exception: it succeeds without an image.
  EXPECT_EQ(sprite.SetDither(0), 1);
  // The refused SetPosition left no trace.
  EXPECT_EQ(sprite.X(), 0);
}

// The same drawing on a 16-bit screen, where results are compared as raw 5-6-5 words because
// rounding to 0xRRGGBB would blur them.
class SpriteDraw16 : public VideoTest {
 protected:
  void SetUp() override { OpenVideo(16); }
};

TEST_F(SpriteDraw16, BlendsAtFiveSixFivePrecision) {
  // The expected words below hold only for a 16-bit screen, so stop here if another depth was
  // opened.
  ASSERT_EQ(screen_->format->BitsPerPixel, 16);
  Fill(0);
  Sprite sprite;
  MakeSprite(video_, sprite, 1, 1, 24, {0xFFF8FCF8});  // 31, 63, 31 in 5-6-5
  sprite.SetAlphaFast(128);
  // The doubled height sends the draw through the scaler's blend.
  sprite.SetSize(1, 2, 0);
  sprite.Draw();
  // Each channel t + ((s - t) x 128 >> 8) at 5/6/5 bits: 15, 31, 15.
  EXPECT_EQ(Raw16(0, 0), static_cast<std::uint16_t>(15 << 11 | 31 << 5 | 15));
  // Tint on a 16-bit target: white x half brightness = 127 -> 15, 31, 15.
  Fill(0);
  Sprite white;
  MakeSprite(video_, white, 1, 1, 24, {kWhite});
  white.SetBrightness(0.5f);
  white.SetPosition(2, 0);
  white.Draw();
  // 127 keeps its top bits: 127 >> 3 = 15 for red and blue, 127 >> 2 = 31 for green.
  EXPECT_EQ(Raw16(2, 0), static_cast<std::uint16_t>(15 << 11 | 31 << 5 | 15));
}

TEST_F(SpriteDraw16, KeyedAndAlphaImagesConvertAndDraw) {
  Fill(0);
  Sprite sprite;
  // Magenta is third in the list, hence bottom-left and the key. It must still be skipped after
  // conversion to the screen's format.
  MakeSprite(video_, sprite, 2, 2, 24, {kRed, kRed, kMagenta, kRed}, 1, 1);
  sprite.Draw();
  EXPECT_EQ(Raw16(0, 0), static_cast<std::uint16_t>(31 << 11));
  EXPECT_EQ(Raw16(0, 1), 0);
  EXPECT_EQ(Raw16(1, 1), static_cast<std::uint16_t>(31 << 11));
}

}  // namespace
}  // namespace kv
