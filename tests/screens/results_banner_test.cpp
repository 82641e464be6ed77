// The shipped demo songs' banners on the results screen: the results screen
// draws the players' difficulty frames over the banner's top corners and the
// stage text over its top edge, so a banner's title must sit elsewhere to be
// read. The title is the banner's white text.
#include <FreeImage.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "render/image_loading.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

struct Rect {
  int x0, y0, x1, y1;  // screen pixels, x1 and y1 past the end
};

// Where the results screen puts the banner (254 x 79 at 193, 60) and what
// it draws over it: the difficulty frames (72 x 35 at 198 and 410, y 66) and
// the stage text centred at x 320 from y 57 ("FINAL STAGE", the widest, is
// about 140 pixels wide at the screen's large size).
constexpr int kBannerX = 193, kBannerY = 60, kBannerW = 254, kBannerH = 79;
constexpr Rect kCovered[] = {{198, 66, 270, 101}, {410, 66, 482, 101}, {250, 57, 390, 78}};

TEST(ResultsBanner, DemoSongTitlesAreNotCoveredOnTheResultsScreen) {
  const fs::path songs = fs::path(KELVARA_SOURCE_DIR) / "data/Songs/Kelvara Demo";
  int banners = 0;
  for (const auto& folder : fs::directory_iterator(songs)) {
    const fs::path file = folder.path() / "banner.png";
    if (!fs::exists(file)) continue;
    ++banners;
    BitmapPtr image = DecodeImage(file.string());
    ASSERT_TRUE(image) << file;
    const int w = static_cast<int>(FreeImage_GetWidth(image.get()));
    const int h = static_cast<int>(FreeImage_GetHeight(image.get()));
    int covered = 0, shown = 0;
    for (int sy = kBannerY; sy < kBannerY + kBannerH; ++sy) {
      for (int sx = kBannerX; sx < kBannerX + kBannerW; ++sx) {
        // The banner is scaled to the area; FreeImage keeps the bottom row first.
        const int bx = (sx - kBannerX) * w / kBannerW;
        const int by = (sy - kBannerY) * h / kBannerH;
        RGBQUAD c;
        FreeImage_GetPixelColor(image.get(), static_cast<unsigned>(bx), static_cast<unsigned>(h - 1 - by), &c);
        if (c.rgbRed < 235 || c.rgbGreen < 235 || c.rgbBlue < 235) continue;
        bool under = false;
        for (const Rect& r : kCovered) under |= sx >= r.x0 && sx < r.x1 && sy >= r.y0 && sy < r.y1;
        (under ? covered : shown) += 1;
      }
    }
    EXPECT_GT(shown, 150) << folder.path().filename() << ": the title is drawn";
    EXPECT_EQ(covered, 0) << folder.path().filename() << ": title pixels under a frame or the stage text";
  }
  EXPECT_EQ(banners, 3);
}

}  // namespace
}  // namespace kv
