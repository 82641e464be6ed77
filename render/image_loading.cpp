/*
 * Decodes picture files through FreeImage and turns them into sprites or bitmaps, trying the skin
 * in use before the Default skin. The decoders meet in DecodeAs, which sets the library up,
 * resolves the path's case and returns an owning BitmapPtr that is null on failure, so callers
 * test the pointer before touching pixels. The screen picture and the animation strip then rework
 * the decoded copy in memory, one darkening it, the other replacing its alpha.
 */
#include "render/image_loading.h"

#include <FreeImage.h>

#include <algorithm>
#include <cctype>

#include "common/log.h"
#include "common/text.h"
#include "platform/path_resolve.h"
#include "render/video.h"

namespace kv {
namespace {

// FreeImage keeps a plug-in table that must be set up once per process.
void EnsureFreeImage() {
  // The static's initialiser runs on the first call only, and C++ makes concurrent first calls
  // wait for it, so the library is set up once however often images are decoded.
  static const bool ready = [] {
    FreeImage_Initialise(FALSE);
    return true;
  }();
  (void)ready;
}

FREE_IMAGE_FORMAT LibraryFormat(ImageFormat format) {
  switch (format) {
    case ImageFormat::kPng: return FIF_PNG;
    case ImageFormat::kJpeg: return FIF_JPEG;
    case ImageFormat::kBmp: return FIF_BMP;
    case ImageFormat::kNone: break;
  }
  return FIF_UNKNOWN;
}

BitmapPtr DecodeAs(ImageFormat format, const std::string& path, int flags = 0) {
  // An unknown extension ends here, before the library or the disk is touched.
  if (format == ImageFormat::kNone) return nullptr;
  EnsureFreeImage();
  const std::string resolved = ResolvePath(path);
  return BitmapPtr(FreeImage_Load(LibraryFormat(format), resolved.c_str(), flags));
}

}  // namespace

BitmapPtr DecodeImageHeader(const std::string& path) {
  return DecodeAs(ImageFormatForPath(path), path, FIF_LOAD_NOPIXELS);
}

void BitmapDeleter::operator()(FIBITMAP* bitmap) const {
  if (bitmap != nullptr) FreeImage_Unload(bitmap);
}

ImageFormat ImageFormatForPath(std::string_view path) {
  std::string lowered(path);
  // Only the last three characters change, so Banner.PNG is searched as Banner.png; a shorter path
  // is lowered from index 0. The unsigned char cast keeps tolower defined for bytes above 127.
  for (std::size_t i = lowered.size() >= 3 ? lowered.size() - 3 : 0; i < lowered.size(); ++i) {
    lowered[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowered[i])));
  }
  struct Choice {
    const char* extension;
    ImageFormat format;
  };
  static constexpr Choice kChoices[] = {
      {".png", ImageFormat::kPng}, {".jpg", ImageFormat::kJpeg}, {".bmp", ImageFormat::kBmp}};
  for (const Choice& choice : kChoices) {
    // The table order decides, not the position in the path: a.bmp.png and a.png.bmp both give
    // PNG.
    if (lowered.find(choice.extension) != std::string::npos) return choice.format;
  }
  return ImageFormat::kNone;
}

BitmapPtr DecodeImage(const std::string& path) { return DecodeAs(ImageFormatForPath(path), path); }

BitmapPtr DecodePng(const std::string& path) { return DecodeAs(ImageFormat::kPng, path); }

std::string SkinFilePath(std::string_view skin, std::string_view file) {
  std::string path = kSkinsFolder;
  path += '/';
  path += skin;
  path += '/';
  path += file;
  return path;
}

int LoadSkinImage(Video* video, std::string_view skinName, const std::string& file, Sprite& sprite, int colourKey, int convert) {
  if (sprite.Load(video, SkinFilePath(skinName, file), colourKey, convert)) return 1;
  return sprite.Load(video, SkinFilePath(kDefaultSkinName, file), colourKey, convert);
}

int LoadPNG(Video* video, std::string_view skinName, const std::string& file, Sprite& sprite, int colourKey, int convert) {
  LogPrintf("Loading '%s' (LoadPNG)...\n", file.c_str());
  LoadSkinImage(video, skinName, file, sprite, colourKey, convert);
  return 1;
}

BitmapPtr LoadPNGtoFI(std::string_view skinName, const std::string& file, int /*colourKey*/) {
  LogPrintf("Loading '%s'... (LoadPNGtoFI)\n", file.c_str());
  // The SDL back end hands the sheet over at its own depth; LoadFromBitmap
  // keys it when asked.
  BitmapPtr bitmap = DecodePng(SkinFilePath(skinName, file));
  if (!bitmap) bitmap = DecodePng(SkinFilePath(kDefaultSkinName, file));
  return bitmap;
}

KeyCorner ColourKeyCorner(ImageLoader loader) {
  switch (loader) {
    case ImageLoader::kLoad:
    case ImageLoader::kSheet:
    case ImageLoader::kAnimationStrip: return KeyCorner::kBottomLeft;
  }
  return KeyCorner::kBottomLeft;
}

void LoadScreenPicture(Video* video, Sprite& sprite, std::string_view skinName, const std::string& path, bool hasPicture,
                       const std::string& fallback, int brightness) {
  // Freed first, so that an early return below leaves the sprite empty rather than with the
  // previous picture.
  sprite.Free();
  BitmapPtr picture;
  if (hasPicture) picture = DecodeImage(path);
  // The fallback also serves a given path that does not decode.
  if (!picture) picture = LoadPNGtoFI(skinName, fallback, 0);
  if (!picture) return;
  BitmapPtr sized(FreeImage_Rescale(picture.get(), kScreenWidth, kScreenHeight, FILTER_BILINEAR));
  if (!sized) return;
  BitmapPtr rgb(FreeImage_ConvertTo24Bits(sized.get()));
  if (!rgb) return;
  // Above 100 the product could exceed a byte; at 50 a channel of 200 becomes 100.
  const int factor = std::clamp(brightness, 0, 100);
  const unsigned pitch = FreeImage_GetPitch(rgb.get());
  for (int y = 0; y < kScreenHeight; ++y) {
    BYTE* line = FreeImage_GetScanLine(rgb.get(), y);
    // Scan lines are padded to a multiple of four bytes, so the loop stops at the last pixel's
    // third byte or at the pitch, whichever comes first.
    for (unsigned i = 0; i < pitch && i < static_cast<unsigned>(kScreenWidth * 3); ++i)
      line[i] = static_cast<BYTE>(line[i] * factor / 100);
  }
  sprite.LoadFromBitmap(video, rgb.get(), 0, 0, kScreenWidth, kScreenHeight, 1, 0);
}

BitmapPtr DecodeAnimationStrip(const std::string& path, bool colourKey, int& width, int& height) {
  width = height = 0;
  BitmapPtr decoded = DecodeImage(path);
  if (!decoded) return nullptr;
  BitmapPtr strip(FreeImage_ConvertTo32Bits(decoded.get()));
  if (!strip) return nullptr;
  width = static_cast<int>(FreeImage_GetWidth(strip.get()));
  height = static_cast<int>(FreeImage_GetHeight(strip.get()));
  if (width <= 0 || height <= 0) return nullptr;
  // Scan line 0 is the picture's bottom row.
  const BYTE* corner = FreeImage_GetScanLine(strip.get(), 0);
  // The comparison covers colour only, and the loop writes only alpha, so the key pixel still
  // matches itself when reached.
  const BYTE keyRed = corner[FI_RGBA_RED], keyGreen = corner[FI_RGBA_GREEN], keyBlue = corner[FI_RGBA_BLUE];
  for (int y = 0; y < height; ++y) {
    BYTE* line = FreeImage_GetScanLine(strip.get(), y);
    for (int x = 0; x < width; ++x) {
      BYTE* p = line + 4 * x;
      const bool key = colourKey && p[FI_RGBA_RED] == keyRed && p[FI_RGBA_GREEN] == keyGreen &&
                       p[FI_RGBA_BLUE] == keyBlue;
      // Replaces whatever alpha the file had.
      p[FI_RGBA_ALPHA] = key ? 0 : 255;
    }
  }
  return strip;
}

}  // namespace kv
