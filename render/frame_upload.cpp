/*
 * Copies a frame of pixels straight into a sprite's SDL surface, storing whole words when the
 * surface has the same channel layout and converting pixel by pixel through SDL otherwise.
 */
#include "render/frame_upload.h"

#include <SDL.h>

#include <cstring>

namespace kv {

int UploadArgbFrame(Sprite& sprite, const std::uint32_t* pixels, int width, int height, int rowLength,
                    std::uint32_t orMask) {
  if (!sprite.Loaded() || pixels == nullptr || width != sprite.ImageWidth() || height != sprite.ImageHeight() ||
      rowLength < width) {
    return 0;
  }
  SDL_Surface* surface = sprite.Surface();
  const int bytes = surface->format->BytesPerPixel;
  if (bytes != 4 && bytes != 3) return 0;
  // Surfaces that need locking have valid pixels only between lock and unlock, so a failed lock
  // ends the call with nothing written.
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return 0;
  const SDL_PixelFormat& f = *surface->format;
  for (int y = 0; y < height; ++y) {
    // The source steps in pixels, the surface in bytes; its pitch may include padding.
    const std::uint32_t* from = pixels + static_cast<std::ptrdiff_t>(y) * rowLength;
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    if (bytes == 4 && f.Rmask == 0xFF0000 && f.Gmask == 0xFF00 && f.Bmask == 0xFF) {
      auto* to = reinterpret_cast<std::uint32_t*>(row);
      // Alpha bits are stored only if the surface has them: with Amask 0, 0xFF102030 is written as
      // 0x00102030.
      for (int x = 0; x < width; ++x) to[x] = (from[x] | orMask) & (f.Amask | 0xFFFFFF);
      continue;
    }
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = from[x] | orMask;
      const Uint32 mapped = SDL_MapRGBA(surface->format, static_cast<Uint8>(v >> 16), static_cast<Uint8>(v >> 8),
                                        static_cast<Uint8>(v), static_cast<Uint8>(v >> 24));
      std::memcpy(row + x * bytes, &mapped, static_cast<std::size_t>(bytes));
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  sprite.PixelsChanged();
  return 1;
}

}  // namespace kv
