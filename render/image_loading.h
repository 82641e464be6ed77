#pragma once
// Image decoding (FreeImage) and the skin image loaders with their fallback
// to the Default skin.
#include <memory>
#include <string>
#include <string_view>

#include "render/sprite.h"

struct FIBITMAP;

namespace kv {

struct BitmapDeleter {
  void operator()(FIBITMAP* bitmap) const;
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

inline constexpr const char* kSkinsFolder = "Skins";
inline constexpr const char* kDefaultSkinName = "Default";

enum class ImageFormat { kNone, kPng, kJpeg, kBmp };

// Decoder choice: the last three characters of the path are lower-cased and
// the first of ".png", ".jpg", ".bmp" found anywhere in it wins.
ImageFormat ImageFormatForPath(std::string_view path);
// Decodes with the decoder chosen by the path. A path that does not exist as
// written is looked up again ignoring the case of each component.
BitmapPtr DecodeImage(const std::string& path);
// Reads only the image's header (size and format, no pixels): for size
// queries over a whole song library.
BitmapPtr DecodeImageHeader(const std::string& path);
// Decodes as PNG whatever the extension (sheet loader).
BitmapPtr DecodePng(const std::string& path);

// "Skins/<skin>/<file>".
std::string SkinFilePath(std::string_view skin, std::string_view file);

// The skin loaders take the name of the skin in use (its folder under Skins).
// Logs "Loading '%s' (LoadPNG)...\n", loads from the skin, else from the
// Default skin. Always 1: the sprite's Loaded() tells what worked.
int LoadPNG(Video* video, std::string_view skinName, const std::string& file, Sprite& sprite, int colourKey, int convert);
// Logs "Loading '%s'... (LoadPNGtoFI)\n" and decodes the sheet from the skin,
// else the Default skin; null when neither decodes.
BitmapPtr LoadPNGtoFI(std::string_view skinName, const std::string& file, int colourKey);
// The screens' own two-step lookup (no log line): the skin, then Default.
int LoadSkinImage(Video* video, std::string_view skinName, const std::string& file, Sprite& sprite, int colourKey, int convert);

// Which corner keys an image below 32 bits, by loader (SDL back end).
enum class KeyCorner { kTopLeft, kBottomLeft };
enum class ImageLoader { kLoad, kSheet, kAnimationStrip };
KeyCorner ColourKeyCorner(ImageLoader loader);

// An animation strip, decoded and converted to 32 bits: with colourKey the
// bottom-left pixel's colour becomes transparent and every other pixel
// opaque, without it every pixel is opaque. Null when it does not decode.
BitmapPtr DecodeAnimationStrip(const std::string& path, bool colourKey, int& width, int& height);

// A whole-screen picture: path when hasPicture, else the skin's `fallback`;
// scaled to the screen and darkened to the brightness (percent) once, so
// that each frame copies it without blending. Unloaded when neither loads.
void LoadScreenPicture(Video* video, Sprite& sprite, std::string_view skinName, const std::string& path, bool hasPicture,
                       const std::string& fallback, int brightnessPercent);

}  // namespace kv
