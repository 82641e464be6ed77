/*
 * Keeps one image in an SDL surface and takes it from decoding to the screen. Loading copies a
 * FreeImage bitmap into a new surface and may convert that to the screen's format; setters then
 * record position, size, alpha and tint, and the draw methods choose between a direct copy and the
 * scaler. Most entry points first call Demand, which lets the skin load a missing image on the
 * spot. The saved alpha and the row spans are caches of the pixels, so code that changes pixels
 * must drop or update them. DrawLine leaves the surface locked until UnlockPixels runs.
 */
#include "render/sprite.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/path_resolve.h"
#include "render/image_loading.h"
#include "render/image_size.h"
#include "render/sdl/scaler.h"
#include "render/video.h"

namespace kv {
namespace {

constexpr float kPi = 3.14159265358979323846f;

Uint32 SurfaceFlags(const Video* video) {
  return video != nullptr && HardwareSurfaces(*video) ? SDL_HWSURFACE : SDL_SWSURFACE;
}

// The masks put blue in the lowest byte, which is the order FreeImage uses on little-endian
// machines, so CopyRows can copy bytes unchanged. Only the 32-bit layout has an alpha mask, and
// HasOwnAlpha relies on that.
SurfacePtr MakeSurface(const Video* video, int width, int height, int depth) {
  Uint32 r = 0, g = 0, b = 0, a = 0;
  switch (depth) {
    case 32: r = 0xFF0000; g = 0xFF00; b = 0xFF; a = 0xFF000000; break;
    case 24: r = 0xFF0000; g = 0xFF00; b = 0xFF; break;
    case 16: r = 0xF800; g = 0x07E0; b = 0x001F; break;
    default: break;  // 8 bits: a palette
  }
  return SurfacePtr(SDL_CreateRGBSurface(SurfaceFlags(video), width, height, depth, r, g, b, a));
}

PixelType TypeForDepth(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16: return PixelType::kRgb565;
    case 24: return PixelType::kRgb24;
    case 32: return PixelType::kArgb32;
    default: return PixelType::kPalette8;
  }
}

// A bitmap that the row copy below can take: a standard bitmap of 8, 16
// (5-6-5), 24 or 32 bits. Other kinds are converted; null on failure.
BitmapPtr NormalisedBitmap(FIBITMAP* bitmap) {
  if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) {
    return BitmapPtr(FreeImage_ConvertTo32Bits(bitmap));
  }
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  if (bpp < 8) return BitmapPtr(FreeImage_ConvertTo8Bits(bitmap));
  // 16-bit pixels with another green mask, such as 5-5-5, would show wrong colours under the 5-6-5
  // masks of MakeSurface, so they are widened to 24 bits.
  if (bpp == 16 && FreeImage_GetGreenMask(bitmap) != FI16_565_GREEN_MASK) {
    return BitmapPtr(FreeImage_ConvertTo24Bits(bitmap));
  }
  return nullptr;  // usable as it is
}

// The raw value of the bitmap's bottom-left pixel (its first stored pixel).
std::uint32_t BottomLeftRaw(FIBITMAP* bitmap) {
  // The result is in the surface's own pixel layout and can serve directly as an SDL colour key:
  // the 24-bit bytes 10 20 30 (hex) give 0x302010. For 8 bits it is a palette index, not a colour.
  const BYTE* p = FreeImage_GetScanLine(bitmap, 0);
  switch (FreeImage_GetBPP(bitmap)) {
    case 24: return static_cast<std::uint32_t>(p[0]) | p[1] << 8 | p[2] << 16;
    case 16: return static_cast<std::uint32_t>(p[0]) | p[1] << 8;
    default: return p[0];
  }
}

// Copies the rectangle (x, y from the top, w, h) of the bitmap into the
// surface row by row, byte for byte.
void CopyRows(FIBITMAP* bitmap, int x, int y, int w, int h, SDL_Surface* surface) {
  const int bytes = static_cast<int>(FreeImage_GetBPP(bitmap)) / 8;
  const int bitmapHeight = static_cast<int>(FreeImage_GetHeight(bitmap));
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  for (int i = 0; i < h; ++i) {
    // FreeImage stores the bottom row first, so the row is counted back from the end: in a bitmap
    // 100 high, row 0 from the top is scanline 99. The rectangle is not checked here; callers must
    // pass one that lies inside the bitmap and a surface of the same depth.
    const BYTE* row = FreeImage_GetScanLine(bitmap, bitmapHeight - 1 - (y + i));
    std::memcpy(pixels + i * surface->pitch, row + x * bytes, static_cast<std::size_t>(w * bytes));
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

void CopyPalette(FIBITMAP* bitmap, SDL_Surface* surface) {
  const RGBQUAD* palette = FreeImage_GetPalette(bitmap);
  if (palette == nullptr) return;
  SDL_Color colours[256];
  const int count = std::min(256, static_cast<int>(FreeImage_GetColorsUsed(bitmap)));
  for (int i = 0; i < count; ++i) {
    colours[i] = SDL_Color{palette[i].rgbRed, palette[i].rgbGreen, palette[i].rgbBlue, 0};
  }
  SDL_SetColors(surface, colours, 0, count);
}

// Per-surface alpha for the direct copy. Images with their own alpha always
// blend by it; an opaque image at alpha 255 is left a plain copy (SDL 2's
// per-surface blending would otherwise take a slow general path).
void ApplySurfaceAlpha(SDL_Surface* surface, std::uint8_t alpha) {
  if (surface->format->Amask != 0 || alpha != 255) {
    SDL_SetAlpha(surface, SDL_SRCALPHA, alpha);
  } else {
    SDL_SetAlpha(surface, 0, 255);
  }
}

// A true result must be paired with UnlockIfNeeded on each way out. SDL counts nested locks, so
// RowSpans may lock a surface that its caller has already locked.
bool LockIfNeeded(SDL_Surface* surface) {
  return !SDL_MUSTLOCK(surface) || SDL_LockSurface(surface) == 0;
}

void UnlockIfNeeded(SDL_Surface* surface) {
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

}  // namespace

// Must run after a change of colour, alpha or brightness, because the draw code reads only the
// results. Brightness can only darken: 0.5 turns a channel of 255 into 127, a factor of 1 or more
// leaves it alone, and a negative one gives 0.
void Sprite::UpdateTint() {
  auto channel = [this](int shift) {
    const int value = static_cast<int>((colour_ >> shift) & 0xFF);
    if (brightness_ >= 1.0f) return static_cast<std::uint8_t>(value);
    return static_cast<std::uint8_t>(std::max(0.0f, static_cast<float>(value) * brightness_));
  };
  tintR_ = channel(16);
  tintG_ = channel(8);
  tintB_ = channel(0);
  effectiveArgb_ = static_cast<std::uint32_t>(alpha_) << 24 | static_cast<std::uint32_t>(tintR_) << 16 |
                   static_cast<std::uint32_t>(tintG_) << 8 | tintB_;
}

// Called once a new surface is in place, since the old position, size, tint and caches do not
// belong to it. Rotation, dither and the demand pointer are left as they were. Position and shown
// size have to be set again afterwards.
void Sprite::ResetDrawState(int width, int height) {
  imageWidth_ = width;
  imageHeight_ = height;
  width_ = width;
  height_ = height;
  colour_ = 0xFFFFFF;
  alpha_ = 255;
  pixelAlpha_ = 255;
  wantedPixelAlpha_ = 255;
  brightness_ = 1.0f;
  UpdateTint();
  x_ = 0;
  y_ = 0;
  destLeft_ = 0;
  destTop_ = 0;
  destRight_ = width;
  destBottom_ = height;
  srcLeft_ = 0;
  srcTop_ = 0;
  srcRight_ = width;
  srcBottom_ = height;
  blitRect_ = SDL_Rect{0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)};
  savedAlpha_.clear();
  pixelsLocked_ = false;
  spansValid_ = false;
}

bool Sprite::HasOwnAlpha() const {
  return surface_ && surface_->format->BytesPerPixel == 4 && surface_->format->Amask != 0;
}

// DrawLine keeps its lock across calls so that a run of lines locks once. Code that blits,
// replaces or frees the surface has to come through here first, as SDL does not allow a blit from
// a locked surface.
void Sprite::UnlockPixels() {
  if (!pixelsLocked_) return;
  if (surface_) UnlockIfNeeded(surface_.get());
  pixelsLocked_ = false;
}

int Sprite::ConvertToScreen() {
  if (video_ == nullptr || ScreenSurface(*video_) == nullptr) return 0;  // no video mode: keep the image as it is
  // A keyed image needs an alpha channel to hold its transparency after conversion. A plain opaque
  // one gets a format without alpha, so ApplySurfaceAlpha can leave it a simple copy.
  const bool keepAlpha = HasOwnAlpha() || keyEnabled_;
  SDL_Surface* converted =
      keepAlpha ? SDL_DisplayFormatAlpha(surface_.get()) : SDL_DisplayFormat(surface_.get());
  if (converted == nullptr) return 0;
  // The old surface is replaced only after the conversion has succeeded, so a failure leaves the
  // image usable in its earlier format.
  surface_.reset(converted);
  pixelType_ = TypeForDepth(converted->format->BitsPerPixel);
  // The key became transparency.
  if (keepAlpha) keyEnabled_ = false;
  PixelsChanged();
  ApplySurfaceAlpha(converted, alpha_);
  return 1;
}

// The new image is built in local variables and takes over the members only once nothing more can
// fail, so a failed load keeps the earlier surface. Unlike LoadFromBitmap, it accepts a different
// size when an image is already loaded. A failed conversion to the screen format does not fail the
// load.
int Sprite::Load(Video* video, const std::string& path, int colourKey, int convert) {
  video_ = video;
  BitmapPtr decoded = DecodeImage(path);
  if (!decoded) return 0;
  BitmapPtr normal = NormalisedBitmap(decoded.get());
  FIBITMAP* bitmap = normal ? normal.get() : decoded.get();
  // A null result from NormalisedBitmap means either that no conversion was needed or that one
  // failed. For a non-standard type it can only be a failure; a standard bitmap can go on as it
  // is, because the widening below takes the lower depths.
  if (FreeImage_GetImageType(decoded.get()) != FIT_BITMAP && !normal) return 0;
  BitmapPtr widened;
  // After this step the image has at least 24 bits, so the colour key is compared as a colour. Two
  // palette entries with the same colour as the corner pixel both become transparent.
  if (FreeImage_GetBPP(bitmap) < 24) {
    widened.reset(FreeImage_ConvertTo24Bits(bitmap));
    if (!widened) return 0;
    bitmap = widened.get();
  }
  const int w = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int h = static_cast<int>(FreeImage_GetHeight(bitmap));
  const bool own = FreeImage_GetBPP(bitmap) >= 32;
  SurfacePtr surface = MakeSurface(video_, w, h, own ? 32 : 24);
  if (!surface) return 0;
  CopyRows(bitmap, 0, 0, w, h, surface.get());
  ApplySurfaceAlpha(surface.get(), 255);
  keyEnabled_ = false;
  colourKey_ = 0;
  if (!own && colourKey == 1) {
    colourKey_ = BottomLeftRaw(bitmap) & 0xFFFFFF;
    SDL_SetColorKey(surface.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, colourKey_);
    keyEnabled_ = true;
  }
  surface_ = std::move(surface);
  pixelType_ = own ? PixelType::kArgb32 : PixelType::kRgb24;
  ResetDrawState(w, h);
  loaded_ = true;
  spansAllowed_ = true;
  if (convert == 1) ConvertToScreen();
  return 1;
}

int Sprite::Create(Video* video, int width, int height, int type) {
  // An existing image is never replaced here; it has to be freed first. LoadFromBitmap gets round
  // this by creating its surface in a separate sprite.
  if (loaded_ || width <= 0 || height <= 0) return 0;
  video_ = video;
  int depth = 32;
  PixelType pixelType = PixelType::kArgb32;
  switch (type) {
    case kCreateArgb32: break;
    case kCreateRgb24: depth = 24; pixelType = PixelType::kRgb24; break;
    case kCreateRgb565: depth = 16; pixelType = PixelType::kRgb565; break;
    case kCreatePalette8: depth = 8; pixelType = PixelType::kPalette8; break;
    default: return 0;
  }
  SurfacePtr surface = MakeSurface(video_, width, height, depth);
  if (!surface) return 0;
  // In a 32-bit surface this value has an alpha byte of 0, so a new canvas is white but fully
  // transparent. The colour shows only where later writes raise the alpha.
  SDL_FillRect(surface.get(), nullptr, 0xFFFFFF);
  ApplySurfaceAlpha(surface.get(), 255);
  surface_ = std::move(surface);
  pixelType_ = pixelType;
  keyEnabled_ = false;
  colourKey_ = 0;
  ResetDrawState(width, height);
  loaded_ = true;
  // A created image is a canvas that others write into: no row spans.
  spansAllowed_ = false;
  return 1;
}

// Cuts one rectangle out of a decoded sheet. An empty sprite takes over the new surface and starts
// with fresh draw state; a loaded one goes through Refill, which keeps its position, shown size,
// alpha and tint. The source bitmap is not changed, so one sheet can serve many cuts.
int Sprite::LoadFromBitmap(Video* video, FIBITMAP* source, int x, int y, int width, int height, int convert,
                           int colourKey) {
  if (source == nullptr || width <= 0 || height <= 0) return 0;
  BitmapPtr normal = NormalisedBitmap(source);
  FIBITMAP* bitmap = normal ? normal.get() : source;
  if (FreeImage_GetImageType(bitmap) != FIT_BITMAP) return 0;
  const int bitmapWidth = static_cast<int>(FreeImage_GetWidth(bitmap));
  const int bitmapHeight = static_cast<int>(FreeImage_GetHeight(bitmap));
  // A cut that leaves the bitmap is refused, not clipped: x 600 with width 64 ends at 664 and
  // fails on a sheet 640 wide. CopyRows depends on this check.
  if (x < 0 || y < 0 || x + width > bitmapWidth || y + height > bitmapHeight) return 0;
  // The comparison uses the stored image size, not the shown size. An image resampled to 320 x 240
  // can therefore be refilled only by a cut of 320 x 240.
  if (loaded_ && (width != imageWidth_ || height != imageHeight_)) return 0;

  const unsigned bpp = FreeImage_GetBPP(bitmap);
  const int type = bpp == 32 ? kCreateArgb32 : bpp == 24 ? kCreateRgb24 : bpp == 16 ? kCreateRgb565
                                                                                  : kCreatePalette8;
  video_ = video;
  Sprite fresh;
  if (!fresh.Create(video, width, height, type)) return 0;
  SDL_Surface* surface = fresh.surface_.get();
  if (type == kCreatePalette8) CopyPalette(bitmap, surface);
  CopyRows(bitmap, x, y, width, height, surface);
  if (bpp < 32 && colourKey > 0) {
    // The key comes from the corner of the whole sheet, not of the cut, so cuts from one sheet
    // share the same transparent colour even when their own corners differ.
    fresh.colourKey_ = BottomLeftRaw(bitmap);
    SDL_SetColorKey(surface, SDL_SRCCOLORKEY | SDL_RLEACCEL, fresh.colourKey_);
    fresh.keyEnabled_ = true;
  }
  if (loaded_) return Refill(fresh);

  surface_ = std::move(fresh.surface_);
  pixelType_ = fresh.pixelType_;
  colourKey_ = fresh.colourKey_;
  keyEnabled_ = fresh.keyEnabled_;
  ResetDrawState(width, height);
  loaded_ = true;
  spansAllowed_ = true;
  // This has to follow the line that sets loaded_, because SetAlpha calls Demand, which would
  // otherwise turn to the skin to load this same sprite.
  SetAlpha(255);
  if (convert == 1) ConvertToScreen();
  return 1;
}

int Sprite::Refill(Sprite& fresh) {
  // Bring the new pixels into the existing surface's format, then copy.
  UnlockPixels();
  // The surface keeps the format it got when it was first loaded, whatever depth the new sheet
  // has. With equal formats and sizes the rows can be copied as bytes, each side using its own
  // pitch because row padding may differ.
  SurfacePtr converted(SDL_ConvertSurface(fresh.surface_.get(), surface_->format, SDL_SWSURFACE));
  if (!converted) return 0;
  if (!LockIfNeeded(surface_.get())) return 0;
  const int rowBytes = imageWidth_ * surface_->format->BytesPerPixel;
  for (int i = 0; i < imageHeight_; ++i) {
    std::memcpy(static_cast<std::uint8_t*>(surface_->pixels) + i * surface_->pitch,
                static_cast<const std::uint8_t*>(converted->pixels) + i * converted->pitch,
                static_cast<std::size_t>(rowBytes));
  }
  UnlockIfNeeded(surface_.get());
  // The pixels carry their own alpha again.
  PixelsChanged();
  return 1;
}

bool Sprite::Demand() {
  if (loaded_) return true;
  // The skin marks an image as ready before it starts loading it, so a setter called during that
  // load gets false here and does not start the load again. The last test covers a load that ran
  // but produced no image.
  return demand_ != nullptr && demand_->LoadOnFirstUse(*this) && loaded_;
}

// The demand pointer stays set, so a freed sprite can be loaded again at its next use once the
// skin has cleared its ready mark.
int Sprite::Free() {
  if (!loaded_) return 0;
  UnlockPixels();
  loaded_ = false;
  surface_.reset();
  savedAlpha_.clear();
  // Clearing alone would keep the buffer, which holds one byte per pixel.
  savedAlpha_.shrink_to_fit();
  pixelType_ = PixelType::kNone;
  keyEnabled_ = false;
  return 1;
}

int Sprite::SetPosition(int x, int y) {
  if (!Demand()) return 0;
  x_ = x;
  y_ = y;
  // The destination edges serve the scaler and blitRect_ serves SDL's blit, so both must move
  // together or the image would jump when drawing switches between the two.
  destLeft_ = x;
  destTop_ = y;
  destRight_ = x + width_;
  destBottom_ = y + height_;
  blitRect_.x = static_cast<Sint16>(x);
  blitRect_.y = static_cast<Sint16>(y);
  return 1;
}

int Sprite::SetSize(int width, int height, int resample) {
  if (!Demand()) return 0;
  // Resampling replaces the pixels, while the path below only changes the size at which later
  // draws show them. With a left edge of 30, a width of 254 puts the right edge at 284 and leaves
  // the stored image size alone.
  if (resample == 1 && width > 0 && height > 0) return Resample(width, height);
  width_ = width;
  height_ = height;
  destRight_ = destLeft_ + width;
  destBottom_ = destTop_ + height;
  return 1;
}

int Sprite::Resample(int width, int height) {
  // A 32-bit image without its own alpha (a converted opaque image) is
  // resampled as 24-bit so that it stays a plain copy, not an alpha blend.
  const int depth = pixelType_ == PixelType::kArgb32 && HasOwnAlpha() ? 32
                    : pixelType_ == PixelType::kArgb32 || pixelType_ == PixelType::kRgb24 ? 24
                                                                                          : 16;
  SurfacePtr target = MakeSurface(video_, width, height, depth);
  if (!target) return 0;
  UnlockPixels();
  if (!LockIfNeeded(surface_.get())) return 0;
  if (!LockIfNeeded(target.get())) {
    UnlockIfNeeded(surface_.get());
    return 0;
  }
  sdl::ScalerTarget into;
  into.surface = target.get();
  into.width = width;
  into.height = height;
  into.clipRight = width;
  into.clipBottom = height;
  into.carryAlpha = true;
  // The source carries the current tint, alpha and colour key into the scaler. ResetDrawState then
  // returns tint and alpha to neutral and the key is switched off, so later draws do not apply
  // them a second time. The position goes back to 0, 0 as well.
  sdl::ScaleDraw(ScalerSourceFor(), into);
  UnlockIfNeeded(target.get());
  UnlockIfNeeded(surface_.get());
  ApplySurfaceAlpha(target.get(), 255);
  surface_ = std::move(target);
  pixelType_ = TypeForDepth(depth);
  keyEnabled_ = false;
  colourKey_ = 0;
  ResetDrawState(width, height);
  ConvertToScreen();
  return 1;
}

int Sprite::ResetSize() {
  if (!Demand()) return 0;
  return SetSize(imageWidth_, imageHeight_, 0);
}

// Needed after pixels are replaced as a whole, since the saved alpha would otherwise bring back
// the old image's shape. The wanted pixel alpha is kept, so FlushPixelAlpha applies it again to
// the new pixels if it is not 255.
void Sprite::PixelsChanged() {
  savedAlpha_.clear();
  pixelAlpha_ = 255;
  spansValid_ = false;
}

// Gives two numbers per row, the first visible column and the one after the last. A row 8 wide
// with pixels visible in columns 2 to 5 gives 2 and 6; a fully transparent row gives 8 and 8, an
// empty span. Null means that no spans are available. The pointer refers to a cache that the next
// rebuild overwrites.
const std::uint16_t* Sprite::RowSpans() const {
  if (!spansAllowed_ || !HasOwnAlpha()) return nullptr;
  if (spansValid_) return rowSpans_.data();
  SDL_Surface* surface = surface_.get();
  if (!LockIfNeeded(surface)) return nullptr;
  const std::uint32_t amask = surface->format->Amask;
  rowSpans_.assign(static_cast<std::size_t>(imageHeight_) * 2, 0);
  for (int y = 0; y < imageHeight_; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                             y * surface->pitch);
    // Once the stored alpha has been scaled by the sprite alpha, it may be 0 where the image
    // itself is visible, so the saved original decides when there is one.
    const std::uint8_t* own = savedAlpha_.empty() ? nullptr : savedAlpha_.data() + static_cast<std::size_t>(y) * imageWidth_;
    auto clear = [&](int x) { return own ? own[x] == 0 : (row[x] & amask) == 0; };
    int begin = 0, end = imageWidth_;
    while (begin < end && clear(begin)) ++begin;
    while (end > begin && clear(end - 1)) --end;
    rowSpans_[2 * static_cast<std::size_t>(y)] = static_cast<std::uint16_t>(begin);
    rowSpans_[2 * static_cast<std::size_t>(y) + 1] = static_cast<std::uint16_t>(end);
  }
  UnlockIfNeeded(surface);
  spansValid_ = true;
  return rowSpans_.data();
}

void Sprite::FlushPixelAlpha() const {
  if (loaded_ && HasOwnAlpha() && wantedPixelAlpha_ != pixelAlpha_) RewriteAlphaChannel(wantedPixelAlpha_);
}

void Sprite::RewriteAlphaChannel(int alpha) const {
  SDL_Surface* surface = surface_.get();
  if (!LockIfNeeded(surface)) return;
  const std::uint32_t amask = surface->format->Amask;
  const int ashift = surface->format->Ashift;
  const std::size_t count = static_cast<std::size_t>(imageWidth_) * static_cast<std::size_t>(imageHeight_);
  const bool save = savedAlpha_.empty();
  if (save) savedAlpha_.resize(count);
  // The new alpha is worked out from the saved original, not from what the last rewrite left. A
  // pixel with an original alpha of 200 thus returns to its full value after a fade, and repeated
  // fades add no rounding loss.
  const std::uint8_t* row = MultiplyTableRow(static_cast<std::uint8_t>(alpha));
  for (int yy = 0; yy < imageHeight_; ++yy) {
    auto* pixels = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                    yy * surface->pitch);
    std::uint8_t* own = savedAlpha_.data() + static_cast<std::size_t>(yy) * imageWidth_;
    for (int xx = 0; xx < imageWidth_; ++xx) {
      if (save) own[xx] = static_cast<std::uint8_t>((pixels[xx] & amask) >> ashift);
      pixels[xx] = (pixels[xx] & ~amask) | (static_cast<std::uint32_t>(row[own[xx]]) << ashift);
    }
  }
  UnlockIfNeeded(surface);
  pixelAlpha_ = static_cast<std::uint8_t>(alpha);
}

int Sprite::SetAlpha(int alpha) {
  if (!Demand()) return 0;
  alpha = std::clamp(alpha, 0, 255);
  // The stored pixel alpha is brought to carry it when the pixels are asked
  // for (Surface()); every draw applies own alpha x sprite alpha itself.
  wantedPixelAlpha_ = static_cast<std::uint8_t>(alpha);
  return SetAlphaFast(alpha);
}

// Changes the alpha used for drawing but not the wanted pixel alpha, so a later FlushPixelAlpha
// still writes the value from the last SetAlpha. Values outside 0 to 255 are clamped.
int Sprite::SetAlphaFast(int alpha) {
  if (!Demand()) return 0;
  alpha_ = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
  ApplySurfaceAlpha(surface_.get(), alpha_);
  UpdateTint();
  return 1;
}

int Sprite::SetColour(std::uint32_t rgb) {
  if (!Demand()) return 0;
  colour_ = rgb & 0xFFFFFF;
  UpdateTint();
  return 1;
}

int Sprite::SetBrightness(float factor) {
  if (!Demand()) return 0;
  brightness_ = factor;
  UpdateTint();
  return 1;
}

int Sprite::SetRotation(float degrees) {
  if (!Demand()) return 0;
  rotationDegrees_ = degrees;
  rotationRadians_ = degrees * kPi / 180.0f;
  return 1;
}

int Sprite::SetDither(int dither) {
  // Other values leave the setting unchanged, though the call still returns 1. It needs no loaded
  // image, so it does not trigger a load.
  if (dither == 0 || dither == 1) dither_ = dither == 1;
  return 1;
}

int Sprite::ClearPixels() {
  if (!Demand()) return 0;
  if (video_ != nullptr) UnlockScreen(*video_);
  UnlockPixels();
  // In a surface with alpha this gives transparent black, where Create leaves transparent white.
  SDL_FillRect(surface_.get(), nullptr, 0);
  // The pixels' own alpha is now what they hold.
  PixelsChanged();
  return 1;
}

// The caller must have locked the surface and checked that the point lies inside the image;
// DrawLine does both. The point replaces the old pixel, alpha included, and is not blended with
// it.
void Sprite::WritePoint(int x, int y, std::uint32_t argb) {
  spansValid_ = false;
  SDL_Surface* surface = surface_.get();
  const SDL_PixelFormat* f = surface->format;
  auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
  const auto a = static_cast<std::uint8_t>(argb >> 24);
  const Uint32 value = SDL_MapRGBA(surface->format, static_cast<Uint8>(argb >> 16),
                                   static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb), a);
  switch (f->BytesPerPixel) {
    case 4: {
      Uint32 v = value;
      if (f->Amask != 0) {
        // Keep the alpha rule: the stored alpha carries the sprite alpha.
        if (!savedAlpha_.empty()) savedAlpha_[static_cast<std::size_t>(y) * imageWidth_ + x] = a;
        v = (v & ~f->Amask) | static_cast<Uint32>(MultiplyTable(a, pixelAlpha_)) << f->Ashift;
      }
      std::memcpy(row + x * 4, &v, 4);
      break;
    }
    case 3:
      row[x * 3] = static_cast<std::uint8_t>(value);
      row[x * 3 + 1] = static_cast<std::uint8_t>(value >> 8);
      row[x * 3 + 2] = static_cast<std::uint8_t>(value >> 16);
      break;
    case 2: {
      const auto v = static_cast<std::uint16_t>(value);
      std::memcpy(row + x * 2, &v, 2);
      break;
    }
    default: row[x] = static_cast<std::uint8_t>(value); break;
  }
}

// Steps along the longer axis and moves on the shorter one when the error reaches n. From 0, 0 to
// 4, 2 the error starts at 2 and the points are (0,0), (1,1), (2,1), (3,2) and (4,2), both ends
// included. Points outside the image are skipped one by one, so lines may start or end beyond the
// edge.
int Sprite::DrawLine(int x1, int y1, int x2, int y2, const std::uint32_t* colours, int count,
                     int start) {
  if (colours == nullptr || !Demand()) return 0;
  if (count < 1) count = 1;
  int index = start < 0 || start >= count ? 0 : start;
  if (!pixelsLocked_) {
    if (!LockIfNeeded(surface_.get())) return 0;
    pixelsLocked_ = true;
  }
  const int dx = x2 - x1, dy = y2 - y1;
  const int adx = std::abs(dx), ady = std::abs(dy);
  const bool majorY = ady >= adx;
  const int n = std::max(adx, ady);
  const int minor = majorY ? adx : ady;
  const int stepX = dx < 0 ? -1 : 1, stepY = dy < 0 ? -1 : 1;
  int error = n / 2;
  int x = x1, y = y1;
  for (int k = 0; k <= n; ++k) {
    if (x >= 0 && y >= 0 && x < imageWidth_ && y < imageHeight_) WritePoint(x, y, colours[index]);
    // The colour advances for skipped points too, which keeps a pattern in step at the edge. With
    // 3 colours and 5 points from index 0, the line uses 0, 1, 2, 0, 1 and returns 2, which a
    // following line can take as its start.
    index = index + 1 >= count ? 0 : index + 1;
    error += minor;
    if (error < n) {
      if (majorY) y += stepY; else x += stepX;
    } else {
      error -= n;
      x += stepX;
      y += stepY;
    }
  }
  return index;
}

sdl::ScalerSource Sprite::ScalerSourceFor() const {
  sdl::ScalerSource source;
  source.surface = surface_.get();
  // The unscaled alpha goes along with alpha_, so the scaler applies the sprite alpha to the
  // original values and not on top of a channel already rewritten with it. The pointers stay valid
  // only while the surface and both caches are left unchanged.
  source.ownAlpha = savedAlpha_.empty() ? nullptr : savedAlpha_.data();
  source.rowSpans = RowSpans();
  source.keyEnabled = keyEnabled_;
  source.key = colourKey_;
  source.tintR = tintR_;
  source.tintG = tintG_;
  source.tintB = tintB_;
  source.alpha = alpha_;
  source.baselineOnly = baselineOnly_;
  return source;
}

// The caller locks the screen first; only the sprite's own surface is locked here. The clip edges
// are screen coordinates, and the right and bottom ones are exclusive.
int Sprite::RunScaler(SDL_Surface* target, int cl, int ct, int cr, int cb) {
  if (!LockIfNeeded(surface_.get())) return 0;
  sdl::ScalerTarget into;
  into.surface = target;
  into.left = destLeft_;
  into.top = destTop_;
  into.width = width_;
  into.height = height_;
  into.clipLeft = cl;
  into.clipTop = ct;
  into.clipRight = cr;
  into.clipBottom = cb;
  sdl::ScaleDraw(ScalerSourceFor(), into);
  UnlockIfNeeded(surface_.get());
  return 1;
}

// Draws at the stored image size and ignores the tint, so callers come here only when the tint is
// white. The source built below leaves key and tint at their defaults for the same reason.
int Sprite::DirectCopy(SDL_Surface* screen, const SDL_Rect* clip) {
  if (HasOwnAlpha()) {
    // Blend by the stored per-pixel alpha (which carries the sprite alpha)
    // with the program's own loop: exact, and faster than SDL's blitter.
    sdl::ScalerSource source;
    source.surface = surface_.get();
    source.ownAlpha = savedAlpha_.empty() ? nullptr : savedAlpha_.data();
    source.rowSpans = RowSpans();
    source.alpha = alpha_;
    const int cl = clip ? clip->x : 0, ct = clip ? clip->y : 0;
    const int cr = clip ? clip->x + clip->w : kScreenWidth, cb = clip ? clip->y + clip->h : kScreenHeight;
    if (!LockIfNeeded(surface_.get())) return 0;
    LockScreenForScaler(*video_);
    sdl::ScalerTarget into;
    into.surface = screen;
    into.left = x_;
    into.top = y_;
    into.width = imageWidth_;
    into.height = imageHeight_;
    into.clipLeft = std::max(cl, 0);
    into.clipTop = std::max(ct, 0);
    into.clipRight = std::min(cr, kScreenWidth);
    into.clipBottom = std::min(cb, kScreenHeight);
    sdl::ScaleDraw(source, into);
    UnlockIfNeeded(surface_.get());
    return 1;
  }
  // SDL cannot blit to a locked surface, and an earlier scaler draw may have left the screen
  // locked.
  UnlockScreen(*video_);
  if (clip != nullptr) SDL_SetClipRect(screen, clip);
  SDL_BlitSurface(surface_.get(), nullptr, screen, &blitRect_);
  if (clip != nullptr) SDL_SetClipRect(screen, nullptr);
  // SDL writes the clipped rectangle back into blitRect_. A sprite 64 wide at x -10 would come
  // back as x 0 and width 54, and without this restore the next draw would start at the wrong
  // place.
  blitRect_.x = static_cast<Sint16>(x_);
  blitRect_.y = static_cast<Sint16>(y_);
  blitRect_.w = static_cast<Uint16>(imageWidth_);
  blitRect_.h = static_cast<Uint16>(imageHeight_);
  return 1;
}

int Sprite::DrawClipped(int left, int top, int right, int bottom) {
  if (!Demand()) return 0;
  UnlockPixels();
  SDL_Surface* screen = video_ != nullptr ? ScreenSurface(*video_) : nullptr;
  if (screen == nullptr) return 0;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth);
  bottom = std::min(bottom, kScreenHeight);
  if (right <= left || bottom <= top) return 0;
  // Full transparency counts as a successful draw, while an empty clip area or a missing screen
  // returns 0.
  if (alpha_ == 0) return 1;
  if (width_ == imageWidth_ && height_ == imageHeight_ && TintIsWhite()) {
    const bool whole = left == 0 && top == 0 && right == kScreenWidth && bottom == kScreenHeight;
    SDL_Rect clip{static_cast<Sint16>(left), static_cast<Sint16>(top),
                  static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
    return DirectCopy(screen, whole ? nullptr : &clip);
  }
  LockScreenForScaler(*video_);
  return RunScaler(screen, left, top, right, bottom);
}

int Sprite::Draw() { return DrawClipped(0, 0, kScreenWidth, kScreenHeight); }

int Sprite::DrawPlain() {
  if (!Demand()) return 0;
  UnlockPixels();
  SDL_Surface* screen = video_ != nullptr ? ScreenSurface(*video_) : nullptr;
  if (screen == nullptr) return 0;
  if (alpha_ == 0) return 1;
  // With a white tint the image is copied at its own size, whatever SetSize has set; a tinted one
  // goes through the scaler, which uses the shown size.
  if (TintIsWhite()) return DirectCopy(screen, nullptr);
  LockScreenForScaler(*video_);
  return RunScaler(screen, 0, 0, kScreenWidth, kScreenHeight);
}

int DrawPart(Sprite& sprite, int x, int y, int w, int h, int ox, int oy) {
  // The sprite is shifted so that image point ox, oy lands on x, y, and the clip hides the rest.
  // For x 100, w 32 and ox 64 it sits at 36, and columns 64 to 95 show between 100 and 132. It
  // keeps this shifted position afterwards.
  if (!sprite.SetPosition(x - ox, y - oy)) return 0;
  return sprite.DrawClipped(x, y, x + w, y + h);
}

int GetImageFileSize(const std::string& path, int& width, int& height) {
  const ImageFormat format = ImageFormatForPath(path);
  if (format == ImageFormat::kNone) return 0;
  // The header alone gives the size; the decoder is asked only for files
  // whose header this reader does not take.
  if (ReadImageHeaderSize(ResolvePath(path), format, width, height)) return 1;
  BitmapPtr bitmap = DecodeImageHeader(path);
  if (!bitmap) return 0;
  width = static_cast<int>(FreeImage_GetWidth(bitmap.get()));
  height = static_cast<int>(FreeImage_GetHeight(bitmap.get()));
  return 1;
}

}  // namespace kv
