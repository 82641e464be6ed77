// Frames written into created images: movie frames sampled down, plug-in
// frames copied one to one from rows wider than the image, 24-bit images,
// and the frames that must be refused rather than read past.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "render/sampled_frame.h"
#include "render/sprite.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

using test::VideoTest;

// Source builds frames whose pixels spell their own coordinates, so a read from the wrong row or
// column shows up as a wrong value. Rgb reads the image back at either depth for the comparison.
class SampledFrameTest : public VideoTest {
 protected:
  // A source whose pixel (x, y) reads 0x00yyxx, rows rowLength apart.
  static std::vector<std::uint32_t> Source(int width, int height, int rowLength) {
    // Padding past width keeps 0xDEADBEEF. With width 16 and rowLength 24, a writer stepping 16
    // per row would start row 1 in the padding instead of reading 0x0100.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(rowLength) * height, 0xDEADBEEFu);
    for (int y = 0; y < height; ++y) {
      // The top byte stays 0, so opaque alpha in the image can come only from the or-mask.
      for (int x = 0; x < width; ++x) pixels[static_cast<std::size_t>(y * rowLength + x)] = (y << 8 | x) & 0xFFFF;
    }
    return pixels;
  }
  // The image pixel as 0xRRGGBB, whatever the image's depth.
  static std::uint32_t Rgb(Sprite& sprite, int x, int y) {
    SDL_Surface* s = sprite.Surface();
    SDL_LockSurface(s);
    std::uint32_t raw = 0;
    // A 24-bit pixel has three bytes; copying four would take in a byte that is not the pixel's.
    std::memcpy(&raw, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(raw, s->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
  }
};

TEST_F(SampledFrameTest, WritesEachImagePixelFromItsSourcePixel) {
  struct Case {
    const char* what;
    int type, imageW, imageH;
    int sourceW, sourceH, rowLength, xStep, yStep;
  } cases[] = {
      {"plug-in frame, 32 bits", kCreateArgb32, 16, 8, 16, 8, 0, 256, 256},
      {"rows wider than the image", kCreateArgb32, 16, 8, 16, 8, 24, 256, 256},
      {"movie frame halved", kCreateArgb32, 8, 4, 16, 8, 0, 512, 512},
      {"uneven steps", kCreateArgb32, 10, 6, 16, 8, 0, 384, 292},
      {"24-bit image", kCreateRgb24, 16, 8, 16, 8, 20, 256, 256},
      {"24-bit image, sampled", kCreateRgb24, 8, 4, 16, 8, 0, 512, 512},
  };
  for (const Case& c : cases) {
    Sprite sprite;
    ASSERT_TRUE(sprite.Create(&video_, c.imageW, c.imageH, c.type)) << c.what;
    // A rowLength of 0 means packed rows. The frame below still gets the raw 0, so the writer has
    // to resolve it itself.
    const int rowLength = c.rowLength > 0 ? c.rowLength : c.sourceW;
    const std::vector<std::uint32_t> pixels = Source(c.sourceW, c.sourceH, rowLength);
    SampledFrame frame{pixels.data(), c.sourceW, c.sourceH, c.rowLength, c.xStep, c.yStep};
    ASSERT_EQ(WriteSampledFrame(sprite, frame, 0xFF000000u), 1) << c.what;
    for (int y = 0; y < c.imageH; ++y) {
      for (int x = 0; x < c.imageW; ++x) {
        // Steps count 1/256 source pixels. With steps of 512, image pixel (3, 2) wants source (6,
        // 4), that is 0x000406; with 384 and 292 the last pixel (9, 5) wants source (13, 5).
        const std::uint32_t want = static_cast<std::uint32_t>(((y * c.yStep) >> 8) << 8 | ((x * c.xStep) >> 8));
        ASSERT_EQ(Rgb(sprite, x, y), want) << c.what << " at " << x << "," << y;
      }
    }
    if (c.type == kCreateArgb32) {
      EXPECT_EQ(ReadImagePixel(sprite, 1, 1) >> 24, 0xFFu) << c.what << ": the or-mask makes it opaque";
    }
  }
}

TEST_F(SampledFrameTest, RefusesFramesItWouldReadPast) {
  Sprite sprite;
  ASSERT_TRUE(sprite.Create(&video_, 16, 8, kCreateArgb32));
  const std::vector<std::uint32_t> pixels = Source(16, 8, 16);
  // A step of 288 puts the last column at 15 x 288 >> 8 = 16, one past source column 15. The
  // 15-wide source must fail although its rows hold 16 pixels.
  struct Case {
    const char* what;
    SampledFrame frame;
  } cases[] = {
      {"source narrower than the image", {pixels.data(), 15, 8, 16, 256, 256}},
      {"source shorter than the image", {pixels.data(), 16, 7, 16, 256, 256}},
      {"rows shorter than the width", {pixels.data(), 16, 8, 12, 256, 256}},
      {"step past the source", {pixels.data(), 16, 8, 0, 288, 256}},
      {"no step", {pixels.data(), 16, 8, 0, 0, 256}},
      {"no pixels", {nullptr, 16, 8, 0, 256, 256}},
  };
  for (const Case& c : cases) EXPECT_EQ(WriteSampledFrame(sprite, c.frame, 0xFF000000u), 0) << c.what;
  Sprite empty;
  // The frame fits here, so the 0 is due to the sprite having no image.
  EXPECT_EQ(WriteSampledFrame(empty, {pixels.data(), 16, 8, 0, 256, 256}, 0), 0);
}

}  // namespace
}  // namespace kv
