#include "render/sdl/scaler.h"

#include <algorithm>
#include <cstring>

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
  switch (source.surface->format->BytesPerPixel) {
    case 4: DispatchTarget<4>(source, target); break;
    case 3: DispatchTarget<3>(source, target); break;
    case 2: DispatchTarget<2>(source, target); break;
    case 1: DispatchTarget<1>(source, target); break;
    default: break;
  }
}

}  // namespace kv::sdl
