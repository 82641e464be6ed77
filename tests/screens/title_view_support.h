#pragma once
// Screen views of the title, style, notice, game-over and credits screens
// drawn on the dummy video driver in a scratch game folder whose Skins link
// to the repository's (or stay empty, for the missing-image cases).
#include <unistd.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "input/menu_input.h"
#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/skin_config.h"
#include "render/video.h"

namespace kv::title_view_test {

namespace fs = std::filesystem;

struct Rgb {
  int r = 0, g = 0, b = 0;
  int Sum() const { return r + g + b; }
};

inline Rgb Pixel(Video& video, int x, int y) {
  SDL_Surface* s = ScreenSurface(video);
  UnlockScreen(video);
  SDL_LockSurface(s);
  std::uint32_t raw = 0;
  std::memcpy(&raw, static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
              s->format->BytesPerPixel);
  SDL_UnlockSurface(s);
  Uint8 r, g, b;
  SDL_GetRGB(raw, s->format, &r, &g, &b);
  return {r, g, b};
}

// Sum of the channels over a rectangle, every second pixel.
inline long Brightness(Video& video, int x0, int y0, int x1, int y1) {
  long sum = 0;
  for (int y = y0; y < y1; y += 2) {
    for (int x = x0; x < x1; x += 2) sum += Pixel(video, x, y).Sum();
  }
  return sum;
}

class ViewTest : public ::testing::Test {
 protected:
  // withSkin false: an empty Skins folder (no images, no font).
  void Start(bool withSkin) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    work_ = fs::temp_directory_path() / (std::string("kv_title_view_") + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                                       "_" + info->name());
    fs::remove_all(work_);
    fs::create_directories(work_);
    if (withSkin) {
      fs::create_directory_symlink(fs::path(KELVARA_SOURCE_DIR) / "data/Skins", work_ / "Skins");
    } else {
      fs::create_directories(work_ / "Skins/Default");
    }
    previous_ = fs::current_path();
    fs::current_path(work_);
    UseSkin(skin_, kDefaultSkinName);
    skin_.video = &video_;
    OpenAppWindow(video_, true, false);
    AppWindow window;
    ASSERT_EQ(Window_Init(video_, window, VideoOptions{}), 0);
    FreeFont(skin_.font);
    if (withSkin) {
      ASSERT_EQ(LoadMainFont(skin_.video, skin_.font, skin_.Name()), 1);
    }
  }
  void TearDown() override {
    FreeFont(skin_.font);
    if (!previous_.empty()) fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(work_, ec);
  }
  // The screen's pixel and brightness, as the free functions read them.
  Rgb Pixel(int x, int y) { return title_view_test::Pixel(video_, x, y); }
  long Brightness(int x0, int y0, int x1, int y1) { return title_view_test::Brightness(video_, x0, y0, x1, y1); }

  fs::path work_, previous_;
  Video video_;  // the test's own window, made before the skin drawn on it
  Skin skin_;  // the test's own skin
};

}  // namespace kv::title_view_test
