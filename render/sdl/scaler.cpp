/*
 * Draws a clipped, stretched copy of one SDL surface onto another with nearest-pixel sampling,
 * applying a tint, a sprite alpha and either per-pixel alpha or a colour key. ScaleDraw picks the
 * path: a fixed-format loop for 8-8-8 pixels on a 32-bit target without alpha, otherwise a
 * template loop instantiated for the two pixel depths. The fixed loop hands each row to the vector
 * helpers, which report how many columns they did, and finishes the rest one by one. The paths
 * must agree in sampling, key and blend rules, since the choice depends on format, size and
 * processor.
 */
#include "render/sdl/scaler.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KV_HAVE_AVX2_PATH 1
#endif

#include "render/video.h"

namespace kv::sdl {
namespace {

struct Channels {
  int r, g, b;
};

// Returns the pixel still packed in the surface's own format. memcpy avoids alignment and aliasing
// trouble; three bytes have no integer type and are assembled low byte first, which WriteRaw
// mirrors.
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
  // Refills the low bits lost in packing with the value's own high bits, so full scale stays full
  // scale: five bits 31 (loss 3) give 248 | 7 = 255, and 16 gives 128 | 4 = 132. The second shift
  // needs a loss of at most 4.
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

// Moves t towards s by a / 256: t = 100, s = 200, a = 128 gives 150. Factor 0 keeps t, but 255
// falls just short of s (0 towards 255 ends at 254), so callers treat 255 as a plain copy.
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
    // Two-byte targets are taken as 5-6-5 whatever f says. The source is cut to that depth before
    // blending, so both operands share a scale: red 200 becomes 25.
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
      // With carryAlpha the source's alpha is stored as it is. Without it a blend preserves the
      // target's alpha bits, while an opaque copy leaves them 0.
      v |= carryAlpha ? (static_cast<std::uint32_t>(carriedAlpha) << f->Ashift) & f->Amask : keep;
    }
    WriteRaw<Bpp>(p, v);
  }
}

// General path, with both depths fixed at compile time and the masks read from the formats.
// Positions are 8.8 fixed point: a step of 128 shows each source pixel twice, 512 skips every
// second one.
template <int SrcBpp, int DstBpp>
void ScaleLoop(const ScalerSource& source, const ScalerTarget& target) {
  SDL_Surface* src = source.surface;
  SDL_Surface* dst = target.surface;
  const SDL_PixelFormat* sf = src->format;
  const SDL_PixelFormat* df = dst->format;
  const int stepX = ScalerStep(src->w, target.width);
  const int stepY = ScalerStep(src->h, target.height);
  // Rows and columns count from the unclipped edge, so clipping hides part of the picture without
  // shifting the sampling: top -10 with clipTop 0 starts at row 10.
  const int rowFirst = std::max(0, target.clipTop - target.top);
  const int rowEnd = std::min(target.height, target.clipBottom - target.top);
  const int colFirst = std::max(0, target.clipLeft - target.left);
  const int colEnd = std::min(target.width, target.clipRight - target.left);
  if (rowFirst >= rowEnd || colFirst >= colEnd) return;
  const bool white = source.tintR == 255 && source.tintG == 255 && source.tintB == 255;
  // A source with its own alpha ignores the colour key; the key is tested only when this is false.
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
    // The separate alpha plane is packed, one byte per pixel and src->w bytes per row, so the
    // surface's pitch does not apply to it.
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
        // The key is compared with the packed value, before palette lookup and tint; a match
        // leaves the target untouched.
        continue;
      }
      Channels s = SourceColour<SrcBpp>(sf, raw);
      if (!white) s = {tintR[s.r], tintG[s.g], tintB[s.b]};
      if (target.carryAlpha) {
        // Copy mode: colour and alpha go across without blending, and the sprite alpha has no part
        // in it. Pixels without an alpha channel arrive with 255.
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

// Accepts only the exact layout whose channels sit at shifts 24, 16, 8 and 0, because the
// fixed-format code hard-codes them. The top byte may be alpha or unused.
bool IsRgb8888(const SDL_PixelFormat* f) {
  return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 && f->Bmask == 0xFF &&
         (f->Amask == 0 || f->Amask == 0xFF000000u);
}

#ifdef __SSE2__
// Values that hold for a whole draw, gathered so that the row helpers share one argument. keyed is
// set only when the source has no alpha channel.
struct SimdState {
  bool ownAlphaChannel, keyed, white;
  std::uint32_t key;
  int fixedAlpha;
  const std::uint8_t* spriteAlphaRow;
  __m128i tint;  // 16-bit lanes b, g, r, 0 twice
};

// ⌊x / 255⌋ for x = a x b with a, b <= 255, in 16-bit lanes.
inline __m128i Divide255(__m128i x) {
  // Exact for these products without a division: 254 gives 255 >> 8 = 0, 255 gives 256 >> 8 = 1,
  // and the largest, 65025, gives 65280 >> 8 = 255, still within 16 bits.
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}

// Two pixels in 16-bit lanes: t + ((s - t) x a >> 8), written as
// (t x (256 - a) + s x a) >> 8 so that every step fits 16 bits; a = 255 copies s.
inline __m128i BlendTwo(__m128i s, __m128i t, __m128i a) {
  // The two weights add up to 256, so the sum is at most 255 x 256 = 65280. With t = 100, s = 200,
  // a = 128 it is 38400 >> 8 = 150, as in Blend; a = 0 returns t, so hidden pixels in a mixed
  // group survive.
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
        // Two doublings repeat each alpha byte four times, once per channel: a0 a1 a2 a3 ends as
        // a0 a0 a0 a0 a1 a1 and so on.
        o = _mm_unpacklo_epi8(o, o);
        o = _mm_unpacklo_epi16(o, o);
        aLow = _mm_unpacklo_epi8(o, zero);
        aHigh = _mm_unpackhi_epi8(o, zero);
      } else {
        aLow = _mm_unpacklo_epi8(s, zero);
        aHigh = _mm_unpackhi_epi8(s, zero);
        // Selector 0xFF copies lane 3, the alpha, over the four lanes of its pixel.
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
        // The compare gives one 32-bit mask per pixel; pairing it with itself stretches it over
        // the pixel's four 16-bit lanes, where the and-not sets the factor to 0.
        aLow = _mm_andnot_si128(_mm_unpacklo_epi32(keyed, keyed), aLow);
        aHigh = _mm_andnot_si128(_mm_unpackhi_epi32(keyed, keyed), aHigh);
      }
    }
    const __m128i packed = _mm_packus_epi16(aLow, aHigh);
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi8(packed, zero));
    if (clear == 0xFFFF) continue;
    // Four opaque, untinted pixels replace the target, so it need not be read. A tint sends even
    // opaque pixels through BlendStore.
    if (simd.white && _mm_movemask_epi8(_mm_cmpeq_epi8(packed, _mm_packus_epi16(full, full))) == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_and_si128(s, _mm_set1_epi32(0x00FFFFFF)));
      continue;
    }
    BlendStore(s, aLow, aHigh, out + j, simd);
  }
  return j;
}

#ifdef KV_HAVE_AVX2_PATH
// The processor is asked once and the answer kept. baselineOnly lets a caller force the SSE2 path
// on a machine that has AVX2.
bool UseAvx2(const ScalerSource& source) {
  static const bool available = __builtin_cpu_supports("avx2");
  return available && !source.baselineOnly;
}

// The attribute compiles this function for AVX2 although the rest of the file may target less, so
// it may run only after UseAvx2 has agreed. The arithmetic is Divide255's on sixteen lanes.
__attribute__((target("avx2"))) inline __m256i Divide255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(1)), 8);
}

__attribute__((target("avx2"))) inline __m256i BlendTwoPairs(__m256i s, __m256i t, __m256i a) {
  const __m256i mixed = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_mullo_epi16(t, _mm256_sub_epi16(_mm256_set1_epi16(256), a)), _mm256_mullo_epi16(s, a)),
      8);
  const __m256i opaque = _mm256_cmpeq_epi16(a, _mm256_set1_epi16(255));
  return _mm256_or_si256(_mm256_and_si256(opaque, s), _mm256_andnot_si256(opaque, mixed));
}

// BlendRowUnscaled eight pixels at a time (the unpacks work within each
// 128-bit half, and so does the pack that undoes them).
__attribute__((target("avx2"))) int BlendRowUnscaledAvx2(const std::uint32_t* src, const std::uint8_t* own,
                                                          int count, std::uint32_t* out, const SimdState& simd) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i spriteAlpha = _mm256_set1_epi16(static_cast<short>(simd.fixedAlpha));
  const __m256i fullBytes = _mm256_set1_epi8(static_cast<char>(0xFF));
  const __m256i key = _mm256_set1_epi32(static_cast<int>(simd.key));
  const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
  const __m256i tint = _mm256_broadcastsi128_si256(simd.tint);
  int j = 0;
  for (; j + 8 <= count; j += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + j));
    __m256i aLow, aHigh;
    if (simd.ownAlphaChannel) {
      if (own != nullptr) {
        // Reads exactly eight alpha bytes and widens each to 32 bits; multiplying by 0x00010001
        // fills both 16-bit halves, 0x80 becoming 0x00800080. The unpacks below then double that
        // to four lanes, in the same pixel order as the unpacked source.
        const __m256i o = _mm256_mullo_epi32(
            _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(own + j))), _mm256_set1_epi32(0x00010001));
        aLow = _mm256_unpacklo_epi32(o, o);
        aHigh = _mm256_unpackhi_epi32(o, o);
      } else {
        aLow = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(_mm256_unpacklo_epi8(s, zero), 0xFF), 0xFF);
        aHigh = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(_mm256_unpackhi_epi8(s, zero), 0xFF), 0xFF);
      }
      if (simd.fixedAlpha != 255) {
        aLow = Divide255x16(_mm256_mullo_epi16(aLow, spriteAlpha));
        aHigh = Divide255x16(_mm256_mullo_epi16(aHigh, spriteAlpha));
      }
    } else {
      aLow = spriteAlpha;
      aHigh = spriteAlpha;
      if (simd.keyed) {
        const __m256i keyed = _mm256_cmpeq_epi32(s, key);
        aLow = _mm256_andnot_si256(_mm256_unpacklo_epi32(keyed, keyed), aLow);
        aHigh = _mm256_andnot_si256(_mm256_unpackhi_epi32(keyed, keyed), aHigh);
      }
    }
    const __m256i packed = _mm256_packus_epi16(aLow, aHigh);
    if (static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(packed, zero))) == 0xFFFFFFFFu) continue;
    if (simd.white &&
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(packed, fullBytes))) == 0xFFFFFFFFu) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_and_si256(s, colourMask));
      continue;
    }
    __m256i sLow = _mm256_unpacklo_epi8(s, zero), sHigh = _mm256_unpackhi_epi8(s, zero);
    if (!simd.white) {
      sLow = Divide255x16(_mm256_mullo_epi16(sLow, tint));
      sHigh = Divide255x16(_mm256_mullo_epi16(sHigh, tint));
    }
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + j));
    const __m256i low = BlendTwoPairs(sLow, _mm256_unpacklo_epi8(t, zero), aLow);
    const __m256i high = BlendTwoPairs(sHigh, _mm256_unpackhi_epi8(t, zero), aHigh);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + j), _mm256_and_si256(_mm256_packus_epi16(low, high), colourMask));
  }
  // At most seven pixels remain; the SSE2 version takes four of them if it can, and the sum tells
  // the caller where its scalar loop begins. A null alpha plane stays null, since the callee tests
  // for it.
  return j + BlendRowUnscaled(src + j, own ? own + j : nullptr, count - j, out + j, simd);
}
#endif

// Blends runs of four pixels; returns how many columns it did.
int BlendFourAtATime(const std::uint32_t* srcRow, const std::uint8_t* ownRow, const int* columns, int count,
                     std::uint32_t* out, const SimdState& simd) {
  // A stretched row reads scattered source pixels, so they are fetched singly through the column
  // table and only the arithmetic is done in vectors.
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
    // The arguments run from the highest lane down, so pixel 0 takes the low four lanes, matching
    // the unpacked colours.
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
  // ScaleDraw admits only visible widths up to this size, so the minimum guards the array without
  // cutting a row short.
  const int count = std::min(colEnd - colFirst, kMaxScaledWidth);
  // Entry 0 belongs to the first visible column, not to the picture's left edge; columns, out and
  // j share that origin.
  for (int j = 0; j < count; ++j) columns[j] = ((colFirst + j) * stepX) >> 8;
#ifdef __SSE2__
  const SimdState simd{ownAlphaChannel, keyed, white, key, fixedAlpha, spriteAlphaRow,
                       _mm_set_epi16(0, source.tintR, source.tintG, source.tintB, 0, source.tintR, source.tintG,
                                     source.tintB)};
#endif
  const auto* srcPixels = static_cast<const std::uint8_t*>(src->pixels);
  auto* dstPixels = static_cast<std::uint8_t*>(dst->pixels);
  for (int i = rowFirst; i < rowEnd; ++i) {
    const int sy = (i * stepY) >> 8;
    const auto* srcRow = reinterpret_cast<const std::uint32_t*>(srcPixels + sy * src->pitch);
    const std::uint8_t* ownRow = source.ownAlpha ? source.ownAlpha + sy * src->w : nullptr;
    auto* out = reinterpret_cast<std::uint32_t*>(dstPixels + (target.top + i) * dst->pitch) + target.left + colFirst;
    // The columns worth visiting: those whose source pixel lies in the row's
    // span (sx = ⌊j x step / 256⌋ >= b exactly when j >= ⌈b x 256 / step⌉).
    int j = 0, jEnd = count;
    if (source.rowSpans != nullptr && stepX > 0) {
      const int b = source.rowSpans[2 * sy], e = source.rowSpans[2 * sy + 1];
      // Rounding up finds the first column that samples at or after the bound: step 128 and b = 3
      // give 895 / 128 = 6, and column 6 samples pixel 3 while column 5 still samples 2. Pixels
      // outside the span are not visited, so a span has to cover whatever is visible in its row.
      j = std::max(0, (b * 256 + stepX - 1) / stepX - colFirst);
      jEnd = std::min(count, (e * 256 + stepX - 1) / stepX - colFirst);
    }
#ifdef __SSE2__
    if (source.rowSpans != nullptr && i + 1 < rowEnd && stepX > 0) {
      // The screen is larger than the caches: ask early for the screen
      // pixels the next row will blend over.
      const int nextY = ((i + 1) * stepY) >> 8;
      const int nb = std::max(0, (source.rowSpans[2 * nextY] * 256 + stepX - 1) / stepX - colFirst);
      const int ne = std::min(count, (source.rowSpans[2 * nextY + 1] * 256 + stepX - 1) / stepX - colFirst);
      const auto* next = reinterpret_cast<const char*>(out + nb) + dst->pitch;
      for (int k = 0; k < (ne - nb) * 4; k += 64) _mm_prefetch(next + k, _MM_HINT_T0);
    }
    if (jEnd > j) {
      // At this step neighbouring columns sample neighbouring pixels, so the source can be loaded
      // in whole vectors without the column table.
      if (stepX == 256) {
        const std::uint8_t* ownFrom = ownRow ? ownRow + colFirst + j : nullptr;
#ifdef KV_HAVE_AVX2_PATH
        if (UseAvx2(source)) {
          j += BlendRowUnscaledAvx2(srcRow + colFirst + j, ownFrom, jEnd - j, out + j, simd);
        } else {
          j += BlendRowUnscaled(srcRow + colFirst + j, ownFrom, jEnd - j, out + j, simd);
        }
#else
        j += BlendRowUnscaled(srcRow + colFirst + j, ownFrom, jEnd - j, out + j, simd);
#endif
      } else {
        j += BlendFourAtATime(srcRow, ownRow, columns + j, jEnd - j, out + j, simd);
      }
    }
#endif
    // Finishes the columns the vector code left, or does the whole row without SSE2. Its key, tint
    // and blend rules have to match the helpers', or the last pixels of a row would look
    // different.
    for (; j < jEnd; ++j) {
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

// Turns the target's run-time depth into a template argument, the second of two steps after the
// source's in ScaleDraw, so the loops carry no depth tests per pixel.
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

// Null surfaces and empty sizes draw nothing. Pixels are accessed directly, so a surface that SDL
// requires to be locked must be locked by the caller.
void ScaleDraw(const ScalerSource& source, const ScalerTarget& target) {
  if (source.surface == nullptr || target.surface == nullptr) return;
  if (target.width <= 0 || target.height <= 0) return;
  const SDL_PixelFormat* df = target.surface->format;
  // The fast loop writes 0 into the top byte, so a target with alpha, or a draw that carries alpha
  // across, takes the general path. The width tested is the visible one: a picture stretched to
  // 5000 inside an 800-wide clip still qualifies.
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
