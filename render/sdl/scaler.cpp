#include "render/sdl/scaler.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "render/video.h"

namespace kv::sdl {
namespace {

struct Channels {
  int r, g, b;
};

template <int Bpp>
inline std::uint32_t ReadRaw(const std::uint8_t* p) {
  if constexpr (Bpp == 4) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  } else if constexpr (Bpp == 3) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16;
  } else if constexpr (Bpp == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else {
    return p[0];
  }
}

template <int Bpp>
inline void WriteRaw(std::uint8_t* p, std::uint32_t v) {
  if constexpr (Bpp == 4) {
    std::memcpy(p, &v, 4);
  } else if constexpr (Bpp == 3) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
  } else if constexpr (Bpp == 2) {
    const auto w = static_cast<std::uint16_t>(v);
    std::memcpy(p, &w, 2);
  } else {
    p[0] = static_cast<std::uint8_t>(v);
  }
}

// One channel of a packed pixel widened to 8 bits.
inline int Expand(std::uint32_t raw, std::uint32_t mask, int shift, int loss) {
  const int v = static_cast<int>((raw & mask) >> shift);
  if (loss == 0) return v;
  return (v << loss) | (v >> (8 - 2 * loss));
}

template <int Bpp>
inline Channels SourceColour(const SDL_PixelFormat* f, std::uint32_t raw) {
  if constexpr (Bpp == 1) {
    const SDL_Color& c = f->palette->colors[raw & 0xFF];
    return {c.r, c.g, c.b};
  } else {
    return {Expand(raw, f->Rmask, f->Rshift, f->Rloss), Expand(raw, f->Gmask, f->Gshift, f->Gloss),
            Expand(raw, f->Bmask, f->Bshift, f->Bloss)};
  }
}

inline int Blend(int t, int s, int a) { return t + ((s - t) * a >> 8); }

// Widest run the fixed-format loop precomputes its columns for.
constexpr int kMaxScaledWidth = 2048;

// Writes the source colour s with blend factor a into one target pixel.
// a = 255 is opaque: the colour is copied exactly (as the direct copy shows it).
template <int Bpp>
inline void Put(std::uint8_t* p, const SDL_PixelFormat* f, Channels s, int a, bool carryAlpha,
                int carriedAlpha) {
  const bool copy = a >= 255;
  if constexpr (Bpp == 2) {
    const int sr = s.r >> 3, sg = s.g >> 2, sb = s.b >> 3;
    int r = sr, g = sg, b = sb;
    if (!copy) {
      const std::uint32_t t = ReadRaw<2>(p);
      r = Blend(static_cast<int>((t >> 11) & 31), sr, a);
      g = Blend(static_cast<int>((t >> 5) & 63), sg, a);
      b = Blend(static_cast<int>(t & 31), sb, a);
    }
    (void)f;
    (void)carryAlpha;
    (void)carriedAlpha;
    WriteRaw<2>(p, static_cast<std::uint32_t>(r << 11 | g << 5 | b));
  } else {
    int r = s.r, g = s.g, b = s.b;
    std::uint32_t keep = 0;
    if (!copy) {
      const std::uint32_t t = ReadRaw<Bpp>(p);
      r = Blend(static_cast<int>((t & f->Rmask) >> f->Rshift), s.r, a);
      g = Blend(static_cast<int>((t & f->Gmask) >> f->Gshift), s.g, a);
      b = Blend(static_cast<int>((t & f->Bmask) >> f->Bshift), s.b, a);
      keep = t & f->Amask;
    }
    std::uint32_t v = static_cast<std::uint32_t>(r) << f->Rshift |
                      static_cast<std::uint32_t>(g) << f->Gshift |
                      static_cast<std::uint32_t>(b) << f->Bshift;
    if (f->Amask != 0) {
      v |= carryAlpha ? (static_cast<std::uint32_t>(carriedAlpha) << f->Ashift) & f->Amask : keep;
    }
    WriteRaw<Bpp>(p, v);
  }
}

template <int SrcBpp, int DstBpp>
void ScaleLoop(const ScalerSource& source, const ScalerTarget& target) {
  SDL_Surface* src = source.surface;
  SDL_Surface* dst = target.surface;
  const SDL_PixelFormat* sf = src->format;
  const SDL_PixelFormat* df = dst->format;
  const int stepX = ScalerStep(src->w, target.width);
  const int stepY = ScalerStep(src->h, target.height);
  const int rowFirst = std::max(0, target.clipTop - target.top);
  const int rowEnd = std::min(target.height, target.clipBottom - target.top);
  const int colFirst = std::max(0, target.clipLeft - target.left);
  const int colEnd = std::min(target.width, target.clipRight - target.left);
  if (rowFirst >= rowEnd || colFirst >= colEnd) return;
  const bool white = source.tintR == 255 && source.tintG == 255 && source.tintB == 255;
  const bool ownAlphaChannel = SrcBpp == 4 && sf->Amask != 0;
  const std::uint8_t* spriteAlphaRow = MultiplyTableRow(source.alpha);
  const std::uint8_t* tintR = MultiplyTableRow(source.tintR);
  const std::uint8_t* tintG = MultiplyTableRow(source.tintG);
  const std::uint8_t* tintB = MultiplyTableRow(source.tintB);
  const auto* srcPixels = static_cast<const std::uint8_t*>(src->pixels);
  auto* dstPixels = static_cast<std::uint8_t*>(dst->pixels);
  for (int i = rowFirst; i < rowEnd; ++i) {
    const int sy = (i * stepY) >> 8;
    const std::uint8_t* srcRow = srcPixels + sy * src->pitch;
    const std::uint8_t* ownRow = source.ownAlpha ? source.ownAlpha + sy * src->w : nullptr;
    std::uint8_t* dstRow = dstPixels + (target.top + i) * dst->pitch;
    for (int j = colFirst; j < colEnd; ++j) {
      const int sx = (j * stepX) >> 8;
      const std::uint32_t raw = ReadRaw<SrcBpp>(srcRow + sx * SrcBpp);
      std::uint8_t* out = dstRow + (target.left + j) * DstBpp;
      int own = 255;
      if (ownAlphaChannel) {
        own = ownRow ? ownRow[sx] : static_cast<int>((raw & sf->Amask) >> sf->Ashift);
      } else if (source.keyEnabled && raw == source.key) {
        continue;
      }
      Channels s = SourceColour<SrcBpp>(sf, raw);
      if (!white) s = {tintR[s.r], tintG[s.g], tintB[s.b]};
      if (target.carryAlpha) {
        Put<DstBpp>(out, df, s, 255, true, own);
      } else if (ownAlphaChannel) {
        const int a = spriteAlphaRow[own];
        if (a != 0) Put<DstBpp>(out, df, s, a, false, 0);
      } else {
        Put<DstBpp>(out, df, s, source.alpha, false, 0);
      }
    }
  }
}

bool IsRgb8888(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
         (f->Amask == 0 || f->Amask == 0xFF000000u);
}

#ifdef __SSE2__
struct SimdState {
  bool ownAlphaChannel, keyed, white;
  std::uint32_t key;
  int fixedAlpha;
  const std::uint8_t* spriteAlphaRow;
  __m128i tint;  // 16-bit lanes b, g, r, 0 twice
  const std::uint8_t* tintRow[3];
};

// ⌊x / 255⌋ for x = a x b with a, b <= 255, in 16-bit lanes.
inline __m128i Divide255(__m128i x) {
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}

// Two pixels in 16-bit lanes: t + ((s - t) x a >> 8), written as
// (t x (256 - a) + s x a) >> 8 so that every step fits 16 bits; a = 255 copies s.
inline __m128i BlendTwo(__m128i s, __m128i t, __m128i a) {
  const __m128i mixed = _mm_srli_epi16(
      _mm_add_epi16(_mm_mullo_epi16(t, _mm_sub_epi16(_mm_set1_epi16(256), a)), _mm_mullo_epi16(s, a)), 8);
  const __m128i opaque = _mm_cmpeq_epi16(a, _mm_set1_epi16(255));
  return _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
}

// Blends 4 pixels s (alpha 16-bit lanes aLow, aHigh) over out[0..3].
inline void BlendStore(__m128i s, __m128i aLow, __m128i aHigh, std::uint32_t* out, const SimdState& simd) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
  if (!simd.white) {
    sLow = Divide255(_mm_mullo_epi16(sLow, simd.tint));
    sHigh = Divide255(_mm_mullo_epi16(sHigh, simd.tint));
  }
  const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  const __m128i low = BlendTwo(sLow, _mm_unpacklo_epi8(t, zero), aLow);
  const __m128i high = BlendTwo(sHigh, _mm_unpackhi_epi8(t, zero), aHigh);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_and_si128(_mm_packus_epi16(low, high), colourMask));
}

// A row drawn at its own width (step 256): whole vectors of the source, no
// per-pixel scalar work.
int BlendRowUnscaled(const std::uint32_t* src, const std::uint8_t* own, int count, std::uint32_t* out,
                     const SimdState& simd) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i spriteAlpha = _mm_set1_epi16(static_cast<short>(simd.fixedAlpha));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i key = _mm_set1_epi32(static_cast<int>(simd.key));
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + j));
    __m128i aLow, aHigh;
    if (simd.ownAlphaChannel) {
      if (own != nullptr) {
        int bytes;
        std::memcpy(&bytes, own + j, 4);
        __m128i o = _mm_cvtsi32_si128(bytes);
        o = _mm_unpacklo_epi8(o, o);
        o = _mm_unpacklo_epi16(o, o);
        aLow = _mm_unpacklo_epi8(o, zero);
        aHigh = _mm_unpackhi_epi8(o, zero);
      } else {
        aLow = _mm_unpacklo_epi8(s, zero);
        aHigh = _mm_unpackhi_epi8(s, zero);
        aLow = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aLow, 0xFF), 0xFF);
        aHigh = _mm_shufflehi_epi16(_mm_shufflelo_epi16(aHigh, 0xFF), 0xFF);
      }
      if (simd.fixedAlpha != 255) {
        aLow = Divide255(_mm_mullo_epi16(aLow, spriteAlpha));
        aHigh = Divide255(_mm_mullo_epi16(aHigh, spriteAlpha));
      }
    } else {
      aLow = spriteAlpha;
      aHigh = spriteAlpha;
      if (simd.keyed) {
        const __m128i keyed = _mm_cmpeq_epi32(s, key);
        aLow = _mm_andnot_si128(_mm_unpacklo_epi32(keyed, keyed), aLow);
        aHigh = _mm_andnot_si128(_mm_unpackhi_epi32(keyed, keyed), aHigh);
      }
    }
    const __m128i packed = _mm_packus_epi16(aLow, aHigh);
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(packed, zero));
    if (clear == 0xFFFF) continue;
    if (simd.white && _mm_movemask_epi8(_mm_cmpeq_epi8(packed, _mm_packus_epi16(full, full))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)));
      continue;
    }
    BlendStore(s, aLow, aHigh, out + j, simd);
  }
  return j;
}

// The columns [from, to) of an unscaled row, one by one (out indexed by column).
void BlendTail(const std::uint32_t* srcRow, const std::uint8_t* ownRow, int from, int to, std::uint32_t* out,
               const SimdState& simd) {
  for (int x = from; x < to; ++x) {
    const std::uint32_t p = srcRow[x];
    int a = simd.fixedAlpha;
    if (simd.ownAlphaChannel) {
      a = simd.spriteAlphaRow[ownRow ? ownRow[x] : p >> 24];
    } else if (simd.keyed && p == simd.key) {
      continue;
    }
    if (a == 0) continue;
    int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
    if (!simd.white) {
      r = simd.tintRow[0][r];
      g = simd.tintRow[1][g];
      b = simd.tintRow[2][b];
    }
    if (a < 255) {
      const std::uint32_t t = out[x];
      r = Blend(static_cast<int>(t >> 16 & 0xFF), r, a);
      g = Blend(static_cast<int>(t >> 8 & 0xFF), g, a);
      b = Blend(static_cast<int>(t & 0xFF), b, a);
    }
    out[x] = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
  }
}

// Blends runs of four pixels; returns how many columns it did.
int BlendFourAtATime(const std::uint32_t* srcRow, const std::uint8_t* ownRow, const int* columns, int count,
                     std::uint32_t* out, const SimdState& simd) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
  int j = 0;
  for (; j + 4 <= count; j += 4) {
    std::uint32_t px[4];
    int al[4];
    int visible = 0, opaque = 0;
    for (int k = 0; k < 4; ++k) {
      const int sx = columns[j + k];
      const std::uint32_t p = srcRow[sx];
      int a = simd.fixedAlpha;
      if (simd.ownAlphaChannel) {
        a = simd.spriteAlphaRow[ownRow ? ownRow[sx] : p >> 24];
      } else if (simd.keyed && p == simd.key) {
        a = 0;
      }
      px[k] = p;
      al[k] = a;
      visible += a != 0;
      opaque += a == 255;
    }
    if (visible == 0) continue;
    // Built from registers: a 128-bit load of four fresh 32-bit stores stalls.
    __m128i s = _mm_set_epi32(static_cast<int>(px[3]), static_cast<int>(px[2]), static_cast<int>(px[1]),
                              static_cast<int>(px[0]));
    if (opaque == 4 && simd.white) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_and_si128(s, colourMask));
      continue;
    }
    __m128i sLow = _mm_unpacklo_epi8(s, zero), sHigh = _mm_unpackhi_epi8(s, zero);
    if (!simd.white) {
      sLow = Divide255(_mm_mullo_epi16(sLow, simd.tint));
      sHigh = Divide255(_mm_mullo_epi16(sHigh, simd.tint));
    }
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + j));
    const __m128i aLow = _mm_set_epi16(static_cast<short>(al[1]), static_cast<short>(al[1]), static_cast<short>(al[1]),
                                       static_cast<short>(al[1]), static_cast<short>(al[0]), static_cast<short>(al[0]),
                                       static_cast<short>(al[0]), static_cast<short>(al[0]));
    const __m128i aHigh = _mm_set_epi16(static_cast<short>(al[3]), static_cast<short>(al[3]), static_cast<short>(al[3]),
                                        static_cast<short>(al[3]), static_cast<short>(al[2]), static_cast<short>(al[2]),
                                        static_cast<short>(al[2]), static_cast<short>(al[2]));
    const __m128i low = BlendTwo(sLow, _mm_unpacklo_epi8(t, zero), aLow);
    const __m128i high = BlendTwo(sHigh, _mm_unpackhi_epi8(t, zero), aHigh);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_and_si128(_mm_packus_epi16(low, high), colourMask));
  }
  return j;
}
#endif

// The common case on a 32-bit screen: 8-8-8(-8) source onto an X-8-8-8
// target, blending. Same rules as ScaleLoop, with the formats fixed so that
// nothing is re-read per pixel.
void ScaleLoopRgb8888(const ScalerSource& source, const ScalerTarget& target) {
  SDL_Surface* src = source.surface;
  SDL_Surface* dst = target.surface;
  const int stepX = ScalerStep(src->w, target.width);
  const int stepY = ScalerStep(src->h, target.height);
  const int rowFirst = std::max(0, target.clipTop - target.top);
  const int rowEnd = std::min(target.height, target.clipBottom - target.top);
  const int colFirst = std::max(0, target.clipLeft - target.left);
  const int colEnd = std::min(target.width, target.clipRight - target.left);
  if (rowFirst >= rowEnd || colFirst >= colEnd) return;
  const bool ownAlphaChannel = src->format->Amask != 0;
  const bool white = source.tintR == 255 && source.tintG == 255 && source.tintB == 255;
  const bool keyed = !ownAlphaChannel && source.keyEnabled;
  const std::uint32_t key = source.key;
  const std::uint8_t* spriteAlphaRow = MultiplyTableRow(source.alpha);
  const std::uint8_t* tintR = MultiplyTableRow(source.tintR);
  const std::uint8_t* tintG = MultiplyTableRow(source.tintG);
  const std::uint8_t* tintB = MultiplyTableRow(source.tintB);
  const int fixedAlpha = source.alpha;
  int columns[kMaxScaledWidth];
  const int count = std::min(colEnd - colFirst, kMaxScaledWidth);
  for (int j = 0; j < count; ++j) columns[j] = ((colFirst + j) * stepX) >> 8;
#ifdef __SSE2__
  const SimdState simd{ownAlphaChannel, keyed, white, key, fixedAlpha, spriteAlphaRow,
                       _mm_set_epi16(0, source.tintR, source.tintG, source.tintB, 0, source.tintR, source.tintG,
                                     source.tintB),
                       {tintR, tintG, tintB}};
#endif
  const auto* srcPixels = static_cast<const std::uint8_t*>(src->pixels);
  auto* dstPixels = static_cast<std::uint8_t*>(dst->pixels);
  for (int i = rowFirst; i < rowEnd; ++i) {
    const int sy = (i * stepY) >> 8;
    const auto* srcRow = reinterpret_cast<const std::uint32_t*>(srcPixels + sy * src->pitch);
    const std::uint8_t* ownRow = source.ownAlpha ? source.ownAlpha + sy * src->w : nullptr;
    auto* out = reinterpret_cast<std::uint32_t*>(dstPixels + (target.top + i) * dst->pitch) + target.left + colFirst;
    int j = 0;
#ifdef __SSE2__
    if (stepX == 256 && source.rowSpans != nullptr) {
      // Only the part of the row that is not clear.
      const int begin = std::max(colFirst, static_cast<int>(source.rowSpans[2 * sy]));
      const int end = std::min(colFirst + count, static_cast<int>(source.rowSpans[2 * sy + 1]));
      if (i + 1 < rowEnd) {
        // The screen is larger than the caches: ask early for the screen
        // pixels the next row will blend over.
        const int nextY = ((i + 1) * stepY) >> 8;
        const int nextBegin = std::max(colFirst, static_cast<int>(source.rowSpans[2 * nextY]));
        const int nextEnd = std::min(colFirst + count, static_cast<int>(source.rowSpans[2 * nextY + 1]));
        const auto* next = reinterpret_cast<const char*>(out + (nextBegin - colFirst)) + dst->pitch;
        for (int b = 0; b < (nextEnd - nextBegin) * 4; b += 64) _mm_prefetch(next + b, _MM_HINT_T0);
      }
      if (end > begin) {
        const int done = BlendRowUnscaled(srcRow + begin, ownRow ? ownRow + begin : nullptr, end - begin,
                                          out + (begin - colFirst), simd);
        BlendTail(srcRow, ownRow, begin + done, end, out - colFirst, simd);
      }
      continue;
    }
    if (stepX == 256) {
      j = BlendRowUnscaled(srcRow + colFirst, ownRow ? ownRow + colFirst : nullptr, count, out, simd);
    } else {
      j = BlendFourAtATime(srcRow, ownRow, columns, count, out, simd);
    }
#endif
    for (; j < count; ++j) {
      const int sx = columns[j];
      const std::uint32_t p = srcRow[sx];
      int a = fixedAlpha;
      if (ownAlphaChannel) {
        a = spriteAlphaRow[ownRow ? ownRow[sx] : p >> 24];
        if (a == 0) continue;
      } else if (keyed && p == key) {
        continue;
      }
      int r = static_cast<int>(p >> 16 & 0xFF), g = static_cast<int>(p >> 8 & 0xFF), b = static_cast<int>(p & 0xFF);
      if (!white) {
        r = tintR[r];
        g = tintG[g];
        b = tintB[b];
      }
      if (a < 255) {
        const std::uint32_t t = out[j];
        r = Blend(static_cast<int>(t >> 16 & 0xFF), r, a);
        g = Blend(static_cast<int>(t >> 8 & 0xFF), g, a);
        b = Blend(static_cast<int>(t & 0xFF), b, a);
      }
      out[j] = static_cast<std::uint32_t>(r << 16 | g << 8 | b);
    }
  }
}

template <int SrcBpp>
void DispatchTarget(const ScalerSource& source, const ScalerTarget& target) {
  switch (target.surface->format->BytesPerPixel) {
    case 4: ScaleLoop<SrcBpp, 4>(source, target); break;
    case 3: ScaleLoop<SrcBpp, 3>(source, target); break;
    case 2: ScaleLoop<SrcBpp, 2>(source, target); break;
    default: break;  // 8-bit targets are not drawn on
  }
}

}  // namespace

void ScaleDraw(const ScalerSource& source, const ScalerTarget& target) {
  if (source.surface == nullptr || target.surface == nullptr) return;
  if (target.width <= 0 || target.height <= 0) return;
  const SDL_PixelFormat* df = target.surface->format;
  if (!target.carryAlpha && IsRgb8888(source.surface->format) && IsRgb8888(df) && df->Amask == 0 &&
      std::min(target.width, target.clipRight - target.clipLeft) <= kMaxScaledWidth) {
    ScaleLoopRgb8888(source, target);
    return;
  }
  switch (source.surface->format->BytesPerPixel) {
    case 4: DispatchTarget<4>(source, target); break;
    case 3: DispatchTarget<3>(source, target); break;
    case 2: DispatchTarget<2>(source, target); break;
    case 1: DispatchTarget<1>(source, target); break;
    default: break;
  }
}

}  // namespace kv::sdl
