#pragma once
// Shared helpers of the renderer tests: a dummy-driver video mode, screen
// pixel reads, image files written with FreeImage, and a scratch folder that
// becomes the working folder.
#include <FreeImage.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/skin.h"
#include "render/video.h"

namespace kv::test {

// Opens a 640 x 480 window of the given depth (dummy driver) for one test.
class VideoTest : public ::testing::Test {
 protected:
  void OpenVideo(int depth = 32) {
    skin_.video = &video_;
    OpenAppWindow(video_, true, false);
    VideoOptions options;
    options.colourDepth = depth;
    AppWindow window;
    ASSERT_EQ(Window_Init(video_, window, options), 0) << SDL_GetError();
    ASSERT_NE(window.screen, nullptr);
    screen_ = window.screen;
    ClearScreen(&video_, 0, 0, 0);
  }
  void SetUp() override { OpenVideo(32); }
  void TearDown() override {
    FreeSkinImages(skin_);
    FreeFont(skin_.font);
    CloseVideo(video_);
  }

  // The screen pixel as 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) {
    UnlockScreen(video_);
    SDL_LockSurface(screen_);
    const auto* row = static_cast<const std::uint8_t*>(screen_->pixels) + y * screen_->pitch;
    std::uint32_t raw = 0;
    const int bpp = screen_->format->BytesPerPixel;
    std::memcpy(&raw, row + x * bpp, static_cast<std::size_t>(bpp));
    SDL_UnlockSurface(screen_);
    Uint8 r, g, b;
    SDL_GetRGB(raw, screen_->format, &r, &g, &b);
    return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
  }
  // The raw 16-bit value of a 5-6-5 screen pixel.
  std::uint16_t Raw16(int x, int y) {
    UnlockScreen(video_);
    SDL_LockSurface(screen_);
    std::uint16_t raw = 0;
    std::memcpy(&raw, static_cast<const std::uint8_t*>(screen_->pixels) + y * screen_->pitch + x * 2, 2);
    SDL_UnlockSurface(screen_);
    return raw;
  }
  void Fill(std::uint32_t rgb) { ClearScreen(&video_, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }

  SDL_Surface* screen_ = nullptr;
  Video video_;  // the test's own window, made before the skin drawn on it
  Skin skin_;  // the test's own skin, nothing loaded until a test asks
};

// Pixels given top row first, as 0xAARRGGBB (alpha ignored for 24 bits).
// FreeImage saves a 32-bit image whose pixels are all opaque as 24-bit RGB.
inline FIBITMAP* MakeBitmap(int w, int h, int bpp, const std::vector<std::uint32_t>& pixels) {
  FIBITMAP* bitmap = FreeImage_Allocate(w, h, bpp, 0xFF0000, 0xFF00, 0xFF);
  for (int y = 0; y < h; ++y) {
    BYTE* line = FreeImage_GetScanLine(bitmap, h - 1 - y);
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = pixels[static_cast<std::size_t>(y * w + x)];
      BYTE* out = line + x * (bpp / 8);
      out[FI_RGBA_BLUE] = static_cast<BYTE>(p);
      out[FI_RGBA_GREEN] = static_cast<BYTE>(p >> 8);
      out[FI_RGBA_RED] = static_cast<BYTE>(p >> 16);
      if (bpp == 32) out[FI_RGBA_ALPHA] = static_cast<BYTE>(p >> 24);
    }
  }
  return bitmap;
}

inline void WriteImage(const std::string& path, int w, int h, int bpp, const std::vector<std::uint32_t>& pixels) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent);
  FIBITMAP* bitmap = MakeBitmap(w, h, bpp, pixels);
  FREE_IMAGE_FORMAT format = FIF_PNG;
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".bmp" || ext == ".BMP") format = FIF_BMP;
  ASSERT_TRUE(FreeImage_Save(format, bitmap, path.c_str(), 0)) << path;
  FreeImage_Unload(bitmap);
}

inline void WriteSolidImage(const std::string& path, int w, int h, int bpp, std::uint32_t argb) {
  WriteImage(path, w, h, bpp, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), argb));
}

// A fresh folder under the build dir that is the working folder while it lives.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& name) {
    // The process id keeps tests that CTest runs side by side apart.
    path_ = std::filesystem::current_path() / ("render-test-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(path_);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

}  // namespace kv::test
