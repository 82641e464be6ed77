/*
 * Copies a source frame into a sprite's surface by stepping through the source in 8.8 fixed point,
 * and reads single pixels back. The writer checks the sizes before it locks the surface, then
 * either stores 32-bit words directly or maps each pixel through SDL. The sprite is told of the
 * change only after the surface is unlocked.
 */
#include "render/sampled_frame.h"

#include <SDL.h>

#include <cstddef>
#include <cstring>

namespace kv {
namespace {

// The image's pixel layout is 0x00RRGGBB or 0xAARRGGBB in 32 bits: source
// pixels are stored as they are (bits the image has no alpha for cleared).
bool StoresArgbDirectly(const SDL_PixelFormat& f) {
  return f.BytesPerPixel == 4 && f.Rmask == 0xFF0000 && f.Gmask == 0xFF00 && f.Bmask == 0xFF;
}

// Serves 24-bit surfaces and 32-bit ones with other channel positions. Only the format's own byte
// count is copied, so a 3-byte pixel does not spill into its right neighbour.
void WriteMappedRow(SDL_PixelFormat* f, const std::uint32_t* from, int width, int xStep, std::uint32_t orMask,
                    std::uint8_t* to) {
  const int bytes = f->BytesPerPixel;
  for (int x = 0; x < width; ++x) {
    const std::uint32_t v = from[(x * xStep) >> 8] | orMask;
    const Uint32 mapped = SDL_MapRGBA(f, static_cast<Uint8>(v >> 16),
                                      static_cast<Uint8>(v >> 8), static_cast<Uint8>(v), static_cast<Uint8>(v >> 24));
    // The low bytes of the mapped value are the pixel's on this little-endian machine.
    std::memcpy(to + static_cast<std::ptrdiff_t>(x) * bytes, &mapped, static_cast<std::size_t>(bytes));
  }
}

}  // namespace

int WriteSampledFrame(Sprite& sprite, const SampledFrame& frame, std::uint32_t orMask) {
  if (!sprite.Loaded() || frame.pixels == nullptr || frame.xStep <= 0 || frame.yStep <= 0) return 0;
  const int width = sprite.ImageWidth();
  const int height = sprite.ImageHeight();
  const int rowLength = frame.rowLength > 0 ? frame.rowLength : frame.width;
  if (rowLength < frame.width) return 0;
  // The source index that the last image pixel samples: 320 pixels at step 512 end at (319 x 512)
  // >> 8 = 638, so the source must be at least 639 wide. The 64-bit product keeps a large step
  // from overflowing the test.
  const auto last = [](int count, int step) { return (static_cast<std::int64_t>(count - 1) * step) >> 8; };
  if (last(width, frame.xStep) >= frame.width || last(height, frame.yStep) >= frame.height) return 0;
  SDL_Surface* surface = sprite.Surface();
  const SDL_PixelFormat& f = *surface->format;
  if (f.BytesPerPixel != 4 && f.BytesPerPixel != 3) return 0;
  const bool direct = StoresArgbDirectly(f);
  const bool oneToOne = frame.xStep == 256;
  // Without an alpha mask the top byte is cleared, even where orMask sets it.
  const std::uint32_t keep = f.Amask | 0xFFFFFFu;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* from = frame.pixels + static_cast<std::ptrdiff_t>((y * frame.yStep) >> 8) * rowLength;
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    if (!direct) {
      WriteMappedRow(surface->format, from, width, frame.xStep, orMask, row);
      continue;
    }
    auto* to = reinterpret_cast<std::uint32_t*>(row);
    if (oneToOne) {
      for (int x = 0; x < width; ++x) to[x] = (from[x] | orMask) & keep;
    } else {
      for (int x = 0; x < width; ++x) to[x] = (from[(x * frame.xStep) >> 8] | orMask) & keep;
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  sprite.PixelsChanged();
  return 1;
}

std::uint32_t ReadImagePixel(const Sprite& sprite, int x, int y) {
  if (!sprite.Loaded() || x < 0 || y < 0 || x >= sprite.ImageWidth() || y >= sprite.ImageHeight()) return 0;
  SDL_Surface* surface = sprite.Surface();
  if (surface->format->BytesPerPixel != 4) return 0;
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return 0;
  const std::uint32_t v = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                                 static_cast<std::ptrdiff_t>(y) * surface->pitch)[x];
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  // Going through the format gives 0xAARRGGBB whatever the channel order; a format without alpha
  // reads as alpha 255.
  SDL_GetRGBA(v, surface->format, &r, &g, &b, &a);
  return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

}  // namespace kv
