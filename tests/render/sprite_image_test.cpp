// Sprite pixels: loading files, cutting sheets, creating, clearing,
// resampling and drawing lines.
#include <gtest/gtest.h>

#include <tuple>

#include "render/image_loading.h"
#include "render/sprite.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

using test::ScratchFolder;
using test::VideoTest;

// Returns the pixel as stored in the surface's own format, so one colour reads differently at each
// depth. Bytes that a pixel lacks stay 0. Coordinates are not checked: the caller keeps x and y
// inside the image.
std::uint32_t SurfacePixel(Sprite& sprite, int x, int y) {
  SDL_Surface* s = sprite.Surface();
  SDL_LockSurface(s);
  std::uint32_t raw = 0;
  // Rows are stepped by pitch, since SDL may pad them, and just BytesPerPixel bytes are copied, so
  // reading the last pixel of a 24-bit image does not run past its end.
  std::memcpy(&raw, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  return raw;
}

class SpriteImage : public VideoTest {};

TEST_F(SpriteImage, DecoderIsChosenByExtensionAnywhereInThePath) {
  struct Case {
    const char* path;
    ImageFormat format;
  };
  // The match is not tied to the file name: the folder in "x.png/y.gif" is enough to choose PNG.
  // An upper-case ".PNG" counts at the end of the path but not before ".txt".
  const Case cases[] = {
      {"a.png", ImageFormat::kPng},   {"a.PNG", ImageFormat::kPng},  {"a.JPG", ImageFormat::kJpeg},
      {"a.bmp", ImageFormat::kBmp},   {"a.gif", ImageFormat::kNone}, {"x.png/y.gif", ImageFormat::kPng},
      {"a.Png", ImageFormat::kPng},   {"a.PNG.txt", ImageFormat::kNone}, {"", ImageFormat::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(ImageFormatForPath(c.path), c.format) << c.path;
}

TEST_F(SpriteImage, LoadsPngAndBmpFilesWithUpperCaseExtensions) {
  ScratchFolder folder("load");
  test::WriteImage("pic.PNG", 3, 2, 32, std::vector<std::uint32_t>(6, 0x80112233));
  // Rows are listed from the top, so the third value, 0xFF00FF, is the bottom-left pixel that
  // becomes the key.
  test::WriteImage("pic.bmp", 2, 2, 24, {0xFF0000FF, 0xFF00FF00, 0xFFFF00FF, 0xFFFF0000});
  Sprite png;
  // Load takes the key switch and then the convert switch; LoadFromBitmap takes them in the other
  // order. The key is asked for here, yet a 32-bit image keeps its own alpha and gets none.
  ASSERT_EQ(png.Load(&video_, "pic.PNG", 1, 0), 1);
  EXPECT_EQ(png.Type(), PixelType::kArgb32);
  EXPECT_FALSE(png.ColourKeyEnabled());
  EXPECT_EQ(png.Width(), 3);
  EXPECT_EQ(png.Height(), 2);
  EXPECT_EQ(SurfacePixel(png, 2, 1), 0x80112233u);
  Sprite bmp;
  ASSERT_EQ(bmp.Load(&video_, "pic.bmp", 1, 0), 1);
  EXPECT_EQ(bmp.Type(), PixelType::kRgb24);
  EXPECT_TRUE(bmp.ColourKeyEnabled());
  EXPECT_EQ(bmp.ColourKey(), 0xFF00FFu);  // bottom-left
  EXPECT_EQ(SurfacePixel(bmp, 1, 0) & 0xFFFFFF, 0x00FF00u);
  int w = 0, h = 0;
  EXPECT_EQ(GetImageFileSize("pic.PNG", w, h), 1);
  EXPECT_EQ(std::tie(w, h), std::make_tuple(3, 2));
  EXPECT_EQ(GetImageFileSize("pic.gif", w, h), 0);
  EXPECT_EQ(GetImageFileSize("missing.png", w, h), 0);
  Sprite none;
  EXPECT_EQ(none.Load(&video_, "pic.gif", 0, 0), 0);
  EXPECT_FALSE(none.Loaded());
}

TEST_F(SpriteImage, ConvertKeepsAlphaForKeyedImages) {
  ScratchFolder folder("convert");
  test::WriteImage("k.png", 2, 1, 24, {0xFFFF0000, 0xFF00FF00});
  Sprite sprite;
  ASSERT_EQ(sprite.Load(&video_, "k.png", 1, 1), 1);  // key = bottom-left = red
  EXPECT_EQ(sprite.Type(), PixelType::kArgb32);
  Fill(0x000040);
  sprite.Draw();
  EXPECT_EQ(Pixel(0, 0), 0x000040u);
  EXPECT_EQ(Pixel(1, 0), 0x00FF00u);
}

TEST_F(SpriteImage, CreateFillsWithWhiteAndRefusesALoadedSprite) {
  struct Case {
    int type;
    PixelType pixelType;
    int bits;
  };
  const Case cases[] = {{kCreateArgb32, PixelType::kArgb32, 32},
                        {kCreateRgb24, PixelType::kRgb24, 24},
                        {kCreateRgb565, PixelType::kRgb565, 16},
                        {kCreatePalette8, PixelType::kPalette8, 8}};
  for (const Case& c : cases) {
    Sprite sprite;
    ASSERT_EQ(sprite.Create(&video_, 3, 2, c.type), 1);
    EXPECT_EQ(sprite.Type(), c.pixelType);
    EXPECT_EQ(sprite.Surface()->format->BitsPerPixel, c.bits);
    // Shifting a 32-bit 1 by 32 is undefined in C++, so the 32-bit mask is written out.
    const std::uint32_t mask = c.bits == 32 ? 0xFFFFFFFF : (1u << c.bits) - 1;
    // White is stored as 0xFFFFFF cut to the depth: 0xFFFF at 16 bits, 0xFF at 8 bits, and
    // 0x00FFFFFF at 32 bits, where the alpha byte stays 0.
    EXPECT_EQ(SurfacePixel(sprite, 2, 1), 0xFFFFFFu & mask) << c.bits;
    EXPECT_EQ(sprite.Create(&video_, 3, 2, c.type), 0);
    EXPECT_EQ(sprite.ClearPixels(), 1);
    EXPECT_EQ(SurfacePixel(sprite, 2, 1), 0u);
  }
}

TEST_F(SpriteImage, LoadFromBitmapRefillsOnlyAtTheSameSize) {
  BitmapPtr first(test::MakeBitmap(4, 2, 32, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                              0xFF000005, 0xFF000006, 0xFF000007, 0xFF000008}));
  Sprite sprite;
  // Cell (2, 1) of a sheet 4 wide is value 1 * 4 + 2 = 6 counted from 0, which is 0xFF000007.
  ASSERT_EQ(sprite.LoadFromBitmap(&video_, first.get(), 2, 1, 2, 1, 0), 1);
  EXPECT_EQ(SurfacePixel(sprite, 0, 0), 0xFF000007u);
  sprite.SetAlpha(128);
  ASSERT_EQ(sprite.LoadFromBitmap(&video_, first.get(), 0, 0, 2, 1, 0), 1);
  // The sprite alpha of 128 is written into the stored pixels, so the refill must apply it again:
  // 0xFF becomes 0x80.
  EXPECT_EQ(SurfacePixel(sprite, 1, 0), 0x80000002u);  // refilled, sprite alpha kept
  EXPECT_EQ(sprite.LoadFromBitmap(&video_, first.get(), 0, 0, 3, 1, 0), 0);
  EXPECT_EQ(SurfacePixel(sprite, 1, 0), 0x80000002u);
  // Rectangles outside the sheet fail and leave the sprite empty.
  Sprite outside;
  EXPECT_EQ(outside.LoadFromBitmap(&video_, first.get(), 3, 0, 2, 1, 0), 0);
  EXPECT_EQ(outside.LoadFromBitmap(&video_, first.get(), 0, 1, 1, 2, 0), 0);
  EXPECT_EQ(outside.LoadFromBitmap(&video_, nullptr, 0, 0, 1, 1, 0), 0);
  EXPECT_FALSE(outside.Loaded());
}

TEST_F(SpriteImage, PaletteSheetsKeyTheirBottomLeftIndex) {
  FIBITMAP* raw = FreeImage_Allocate(2, 2, 8);
  RGBQUAD* palette = FreeImage_GetPalette(raw);
  palette[0] = RGBQUAD{0, 0, 255, 0};  // red (B, G, R order)
  palette[1] = RGBQUAD{255, 0, 0, 0};  // blue
  FreeImage_GetScanLine(raw, 0)[0] = 1;  // bottom-left: blue, the key
  FreeImage_GetScanLine(raw, 0)[1] = 0;
  FreeImage_GetScanLine(raw, 1)[0] = 0;
  FreeImage_GetScanLine(raw, 1)[1] = 1;
  BitmapPtr sheet(raw);
  for (int convert = 0; convert < 2; ++convert) {
    Fill(0x00FF00);
    Sprite sprite;
    ASSERT_EQ(sprite.LoadFromBitmap(&video_, sheet.get(), 0, 0, 2, 2, convert, 1), 1);
    // Without conversion the key is a palette index, 1, not a colour. Both routes must still draw
    // the same four pixels.
    if (!convert) {
      EXPECT_EQ(sprite.Type(), PixelType::kPalette8);
      EXPECT_EQ(sprite.ColourKey(), 1u);
    }
    sprite.SetPosition(0, 0);
    sprite.Draw();
    EXPECT_EQ(Pixel(0, 0), 0xFF0000u) << convert;
    EXPECT_EQ(Pixel(1, 0), 0x00FF00u) << convert;  // keyed blue
    EXPECT_EQ(Pixel(0, 1), 0x00FF00u) << convert;
    EXPECT_EQ(Pixel(1, 1), 0xFF0000u) << convert;
  }
}

TEST_F(SpriteImage, ResampleScalesThePixelsAndCarriesAlpha) {
  BitmapPtr bitmap(test::MakeBitmap(2, 1, 32, {0x40FF0000, 0xFF00FF00}));
  Sprite sprite;
  ASSERT_EQ(sprite.LoadFromBitmap(&video_, bitmap.get(), 0, 0, 2, 1, 0), 1);
  sprite.SetColour(0x808080);
  sprite.SetAlpha(100);
  // Each source pixel becomes a 2 by 2 block, so columns 0 and 1 carry alpha 0x40 and columns 2
  // and 3 carry 0xFF. Tint and sprite alpha return to neutral.
  ASSERT_EQ(sprite.SetSize(4, 2, 1), 1);
  EXPECT_EQ(sprite.ImageWidth(), 4);
  EXPECT_EQ(sprite.ImageHeight(), 2);
  EXPECT_EQ(sprite.Width(), 4);
  EXPECT_EQ(sprite.Colour(), 0xFFFFFFu);
  EXPECT_EQ(sprite.AlphaValue(), 255);
  // Converted to the screen format with alpha; own alpha carried (not the sprite alpha).
  const SDL_PixelFormat* f = sprite.Surface()->format;
  auto alphaAt = [&](int x, int y) { return (SurfacePixel(sprite, x, y) & f->Amask) >> f->Ashift; };
  EXPECT_EQ(alphaAt(0, 0), 0x40u);
  EXPECT_EQ(alphaAt(1, 1), 0x40u);
  EXPECT_EQ(alphaAt(2, 0), 0xFFu);
  EXPECT_EQ(alphaAt(3, 1), 0xFFu);
  // A resampled background fills its new size completely.
  Sprite background;
  BitmapPtr solid(test::MakeBitmap(3, 3, 24, std::vector<std::uint32_t>(9, 0xFF123456)));
  ASSERT_EQ(background.LoadFromBitmap(&video_, solid.get(), 0, 0, 3, 3, 0, 0), 1);
  ASSERT_EQ(background.SetSize(650, 490, 1), 1);
  Fill(0);
  // At -5 the 650 by 490 image reaches x 644 and y 484, so the two screen corners show its pixels
  // (5, 5) and (644, 484).
  background.SetPosition(-5, -5);
  background.Draw();
  EXPECT_EQ(Pixel(0, 0), 0x123456u);
  EXPECT_EQ(Pixel(639, 479), 0x123456u);
}

TEST_F(SpriteImage, DrawLineUsesBresenhamAndCyclesColours) {
  struct Point {
    int x, y;
  };
  struct Case {
    int x1, y1, x2, y2;
    std::vector<Point> points;
  };
  const std::vector<Case> cases = {
      {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {1, 3, 1, 0, {{1, 3}, {1, 2}, {1, 1}, {1, 0}}},
      {3, 0, 0, 0, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
      {2, 2, 2, 2, {{2, 2}}},
  };
  const std::uint32_t colours[3] = {0xFF000001, 0xFF000002, 0xFF000003};
  for (const Case& c : cases) {
    Sprite sprite;
    ASSERT_EQ(sprite.Create(&video_, 4, 4, kCreateArgb32), 1);
    // Create leaves the pixels white; clearing them to 0 lets the count below find exactly what
    // the line wrote.
    sprite.ClearPixels();
    const int next = sprite.DrawLine(c.x1, c.y1, c.x2, c.y2, colours, 3, 1);
    // The line starts at colour index 1 and returns the index for the next line: four points give
    // (1 + 4) % 3 = 2.
    EXPECT_EQ(next, static_cast<int>((1 + c.points.size()) % 3));
    int written = 0;
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 4; ++x) written += SurfacePixel(sprite, x, y) != 0;
    }
    EXPECT_EQ(written, static_cast<int>(c.points.size()));
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      // Colours follow the drawing order from the first end point, so the line from x 3 to 0 puts
      // colours[1] at x 3.
      EXPECT_EQ(SurfacePixel(sprite, c.points[k].x, c.points[k].y), colours[(1 + k) % 3])
          << c.x1 << "," << c.y1 << "->" << c.x2 << "," << c.y2 << " point " << k;
    }
  }
}

TEST_F(SpriteImage, DrawLineOutsideTheImageStillAdvancesTheColourIndex) {
  Sprite sprite;
  ASSERT_EQ(sprite.Create(&video_, 2, 1, kCreateArgb32), 1);
  sprite.ClearPixels();
  const std::uint32_t colours[4] = {0xFF0000AA, 0xFF0000BB, 0xFF0000CC, 0xFF0000DD};
  EXPECT_EQ(sprite.DrawLine(-2, 0, 1, 0, colours, 4, 0), 0);  // 4 points, wraps to 0
  // x runs over -2, -1, 0 and 1. The first two are off the image but use up colours 0 and 1, so x
  // 0 gets colours[2].
  EXPECT_EQ(SurfacePixel(sprite, 0, 0), 0xFF0000CCu);
  EXPECT_EQ(SurfacePixel(sprite, 1, 0), 0xFF0000DDu);
  // A count below 1 counts as 1.
  EXPECT_EQ(sprite.DrawLine(0, 0, 1, 0, colours, 0, 0), 0);
  EXPECT_EQ(SurfacePixel(sprite, 1, 0), 0xFF0000AAu);
  // The line is shown by the next draw (which unlocks the pixels).
  Fill(0);
  sprite.SetPosition(0, 0);
  sprite.Draw();
  EXPECT_EQ(Pixel(1, 0), 0x0000AAu);
}

TEST_F(SpriteImage, DirectCopyShowsSpriteAlphaOnce) {
  // The direct copy blends by the stored alpha; the exact rounding is SDL's.
  for (int bpp : {24, 32}) {
    Fill(0);
    Sprite sprite;
    BitmapPtr bitmap(test::MakeBitmap(2, 2, bpp, std::vector<std::uint32_t>(4, 0xFFFFFFFF)));
    // The key is off: the bitmap is all white, so a bottom-left key would make the whole 24-bit
    // image transparent.
    ASSERT_EQ(sprite.LoadFromBitmap(&video_, bitmap.get(), 0, 0, 2, 2, 1, 0), 1);
    sprite.SetAlpha(128);
    sprite.SetPosition(0, 0);
    sprite.Draw();
    const int red = static_cast<int>(Pixel(0, 0) >> 16);
    // White at alpha 128 over black gives about 128; blending twice would leave about 64, far
    // outside the tolerance of 2.
    EXPECT_NEAR(red, 128, 2) << bpp;
  }
}

}  // namespace
}  // namespace kv
