#pragma once
// Sprite: one drawable image with its position, draw size, tint, alpha and
// rotation. Only the SDL back end is built, so every operation works on an
// SDL 1.2 surface, drawn onto the 640 x 480 screen by a plain (colour-keyed
// or alpha) blit when it is shown at its own size untinted, else by the
// program's own nearest-neighbour scaler and blender.
//
// Sprites live mostly in the tables of the skin and the screens, loaded, freed and
// reloaded in place. Operations return 1 on success and 0 when the sprite is
// not loaded or the step fails (SetDither always returns 1).
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FIBITMAP;  // FreeImage's decoded bitmap

namespace kv {
namespace sdl {
struct ScalerSource;
}
class Video;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Pixel types of the SDL representation.
enum class PixelType : std::int32_t { kNone = 0, kPalette8 = 1, kRgb565 = 2, kRgb24 = 3, kArgb32 = 4 };

// Types accepted by Sprite::Create.
inline constexpr int kCreateArgb32 = 1;
inline constexpr int kCreateRgb24 = 0;
inline constexpr int kCreateRgb565 = 2;
inline constexpr int kCreatePalette8 = 3;

class Sprite;

// Asked when a sprite that is not loaded is positioned, sized, tinted or
// drawn; returns whether it loaded the sprite. The skin hands itself to its
// images so that a sheet no screen asked for ahead is still decoded at its
// first use.
class SpriteDemand {
 public:
  virtual bool LoadOnFirstUse(Sprite& sprite) = 0;

 protected:
  ~SpriteDemand() = default;
};

class Sprite {
 public:
  Sprite() = default;
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;
  Sprite(Sprite&&) noexcept = default;
  Sprite& operator=(Sprite&&) noexcept = default;

  // The loaders take the video the sprite is drawn on (its screen, the
  // screen's format and lock); null: none, the sprite is kept but not drawn.
  // .png, .jpg or .bmp (chosen by the path); colourKey 1 keys images below
  // 32 bits on their bottom-left pixel; convert 1 converts to the screen format.
  // Does not release an image the sprite already holds: Free first.
  int Load(Video* video, const std::string& path, int colourKey, int convert);
  // Blank image filled with the pixel value 0xFFFFFF. type: kCreate*.
  int Create(Video* video, int width, int height, int type);
  // Copies the rectangle (x, y, w, h) of the bitmap, y counted from the top.
  // Into a loaded sprite only when the size matches (refill).
  // colourKey 0 leaves bitmaps below 32 bits unkeyed (sheets loaded without key).
  int LoadFromBitmap(Video* video, FIBITMAP* bitmap, int x, int y, int width, int height, int convert,
                     int colourKey = 1);
  int Free();

  int SetPosition(int x, int y);
  int SetSize(int width, int height, int resample);
  int ResetSize();
  // Every draw shows a pixel at ⌊own alpha x sprite alpha / 255⌋. SetAlpha
  // also makes the stored pixel alpha of a 32-bit image carry the value (seen
  // through Surface(); the image's own alpha is saved aside the first time);
  // SetAlphaFast records it only (glyphs and other scaled sprites).
  int SetAlpha(int alpha);
  int SetAlphaFast(int alpha);
  int SetColour(std::uint32_t rgb);
  int SetBrightness(float factor);
  int SetRotation(float degrees);
  int SetDither(int dither);
  int ClearPixels();
  // Bresenham line into the sprite's own pixels, one ARGB value per point
  // taken cyclically from colours from index start. Returns the next index.
  int DrawLine(int x1, int y1, int x2, int y2, const std::uint32_t* colours, int count,
               int start);

  // Shown at the draw size: a plain copy when that is the image size and the
  // tint is white, else through the scaler. Alpha 0 draws nothing (returns 1).
  // Rotation is kept but not drawn.
  int Draw();
  // Like Draw, but copies at the image size whenever the tint is white.
  int DrawPlain();
  // Only inside the screen rectangle; 0 when it is empty.
  int DrawClipped(int left, int top, int right, int bottom);

  // Read access for layout.
  bool Loaded() const { return loaded_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }    // draw size
  int Height() const { return height_; }
  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }
  int AlphaValue() const { return alpha_; }
  std::uint32_t Colour() const { return colour_; }
  float Brightness() const { return brightness_; }
  float Rotation() const { return rotationDegrees_; }
  PixelType Type() const { return pixelType_; }
  bool ColourKeyEnabled() const { return keyEnabled_; }
  std::uint32_t ColourKey() const { return colourKey_; }
  std::uint32_t EffectiveArgb() const { return effectiveArgb_; }
  // The pixels, for the movie and plug-in frame writers (lock before writing).
  // Their stored alpha carries the alpha given to SetAlpha (rewritten when
  // asked for here: draws apply the alpha themselves). A writer that replaces
  // the pixels calls PixelsChanged afterwards.
  SDL_Surface* Surface() const {
    FlushPixelAlpha();
    spansValid_ = false;
    return surface_.get();
  }
  void PixelsChanged();
  // The video the sprite was last loaded for (null: none).
  Video* DrawnOn() const { return video_; }
  // Who loads this sprite at its first use when nobody loaded it ahead; null: nobody.
  void SetDemand(SpriteDemand* demand) { demand_ = demand; }
  // The blender uses AVX2 where the processor has it; a test turns that off
  // to check the baseline (SSE2) path gives the same pixels.
  void UseBaselineBlendingOnly(bool baseline) { baselineOnly_ = baseline; }

 private:
  // Loaded, or loaded now by the demand hook.
  bool Demand();
  bool TintIsWhite() const { return tintR_ == 255 && tintG_ == 255 && tintB_ == 255; }
  void UpdateTint();
  void ResetDrawState(int width, int height);
  void UnlockPixels();
  int ConvertToScreen();
  int Refill(Sprite& fresh);
  int Resample(int width, int height);
  sdl::ScalerSource ScalerSourceFor() const;
  int RunScaler(SDL_Surface* target, int cl, int ct, int cr, int cb);
  int DirectCopy(SDL_Surface* screen, const SDL_Rect* clip);
  void RewriteAlphaChannel(int alpha) const;
  void FlushPixelAlpha() const;
  const std::uint16_t* RowSpans() const;
  void WritePoint(int x, int y, std::uint32_t argb);
  bool HasOwnAlpha() const;

  // Position and draw size.
  int x_ = 0, y_ = 0;
  float rotationDegrees_ = 0.0f;
  float rotationRadians_ = 0.0f;
  int width_ = 0, height_ = 0;
  // Tint, alpha and brightness.
  std::uint32_t colour_ = 0xFFFFFF;
  std::uint8_t alpha_ = 255;
  float brightness_ = 1.0f;
  std::uint8_t tintR_ = 255, tintG_ = 255, tintB_ = 255;
  std::uint32_t effectiveArgb_ = 0xFFFFFFFF;
  // Rectangles (left, top, right, bottom).
  int destLeft_ = 0, destTop_ = 0, destRight_ = 0, destBottom_ = 0;
  int srcLeft_ = 0, srcTop_ = 0, srcRight_ = 0, srcBottom_ = 0;
  SDL_Rect blitRect_{0, 0, 0, 0};
  // Pixels.
  bool loaded_ = false;
  bool pixelsLocked_ = false;
  bool dither_ = true;
  SurfacePtr surface_;
  // The image's own per-pixel alpha, saved aside the first time the stored
  // pixel alpha is rewritten to carry the sprite alpha.
  mutable std::vector<std::uint8_t> savedAlpha_;
  mutable std::uint8_t pixelAlpha_ = 255;  // sprite alpha the stored pixel alpha carries
  std::uint8_t wantedPixelAlpha_ = 255;    // the last SetAlpha value
  // Per row, the first and one past the last column whose own alpha is not 0,
  // so that draws skip the clear margins of images loaded from files.
  mutable std::vector<std::uint16_t> rowSpans_;
  mutable bool spansValid_ = false;
  bool spansAllowed_ = false;
  PixelType pixelType_ = PixelType::kNone;
  std::uint32_t colourKey_ = 0;
  bool keyEnabled_ = false;
  int imageWidth_ = 0, imageHeight_ = 0;
  SpriteDemand* demand_ = nullptr;
  Video* video_ = nullptr;  // drawn on this screen; kept across Free and reloads
  bool baselineOnly_ = false;
};


// Sets the position to (x - ox, y - oy) and draws clipped to (x, y, x + w, y + h):
// a window of a larger image.
int DrawPart(Sprite& sprite, int x, int y, int w, int h, int ox, int oy);

// Decodes the file as Load would and reports its size; 0 when the extension
// is none of .png/.jpg/.bmp or decoding fails.
int GetImageFileSize(const std::string& path, int& width, int& height);

}  // namespace kv
