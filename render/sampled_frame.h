#pragma once
// Writing a frame of 0xAARRGGBB pixels into a created Sprite: movie frames
// sampled down with 8.8 fixed-point steps (source pixels per image pixel),
// plug-in frames copied one to one. One pass over the image, no allocation.
#include <cstdint>

#include "render/sprite.h"

namespace kv {

struct SampledFrame {
  const std::uint32_t* pixels = nullptr;  // 0xAARRGGBB, rows top first
  int width = 0;                          // source size
  int height = 0;
  int rowLength = 0;  // pixels from one row's start to the next; 0: the width
  int xStep = 256;    // 8.8: 256 copies one to one
  int yStep = 256;
};

// Image pixel (x, y) receives source pixel (x * xStep / 256, y * yStep / 256)
// or'ed with orMask. 1 on success, 0 when the sprite is not a 32- or 24-bit
// image, a step would read past the source, or the surface cannot be locked.
int WriteSampledFrame(Sprite& sprite, const SampledFrame& frame, std::uint32_t orMask);

// The stored pixel at (x, y) of a 32-bit image as 0xAARRGGBB; 0 outside it.
std::uint32_t ReadImagePixel(const Sprite& sprite, int x, int y);

}  // namespace kv
