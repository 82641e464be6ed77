#pragma once
// The SDL back end's software scaler and blender: nearest-neighbour scaling
// with 8.8 fixed-point steps, tint, the alpha rule and colour keys, onto
// 32-bit, 24-bit and 16-bit (5-6-5) targets.
#include <SDL.h>

#include <cstdint>

namespace kv::sdl {

struct ScalerSource {
  SDL_Surface* surface = nullptr;
  // The image's own per-pixel alpha when it was saved aside (the stored
  // pixel alpha then already carries the sprite alpha); null to read the
  // pixels' alpha.
  const std::uint8_t* ownAlpha = nullptr;
  // Per source row: first and one past the last column worth drawing (own
  // alpha not 0); null when unknown.
  const std::uint16_t* rowSpans = nullptr;
  bool keyEnabled = false;
  std::uint32_t key = 0;  // raw pixel value
  std::uint8_t tintR = 255, tintG = 255, tintB = 255;
  std::uint8_t alpha = 255;
  // The blender uses AVX2 where the processor has it; a test turns that off
  // to check the baseline (SSE2) path gives the same pixels.
  bool baselineOnly = false;
};

struct ScalerTarget {
  SDL_Surface* surface = nullptr;
  int left = 0, top = 0, width = 0, height = 0;  // destination rectangle
  int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;  // [l, r) x [t, b)
  // Resampling: write the source colour and alpha instead of blending.
  bool carryAlpha = false;
};

// Both surfaces must be locked (or need no lock).
void ScaleDraw(const ScalerSource& source, const ScalerTarget& target);

// The 8.8 step of one axis: ⌊image / shown × 256⌋.
inline int ScalerStep(int imageSize, int shownSize) {
  return shownSize > 0 ? imageSize * 256 / shownSize : 0;
}

}  // namespace kv::sdl
