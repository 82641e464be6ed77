/*
 * Draws the notice back to front: black, the dimmed moving tiles, the text, then the black overlay
 * whose alpha makes the fades. LoadNoticeImages must run before DrawNotice for tiles and fades to
 * appear; an image that did not load is left out and the text is still drawn.
 */
#include "screens/notice_view.h"

#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/menu_pieces.h"
#include "screens/notice.h"

namespace kv {
namespace {
constexpr int kTileMsPerPixel = 40;
constexpr int kTitleSize = 40;
constexpr int kNoticeSkipHintY = 440;  // under the count of new songs
// The tile is the loud danger pattern; dimmed, the page stays readable over it.
constexpr int kTileAlpha = 72;
}  // namespace

void LoadNoticeImages(Skin& skin, NoticeImages& images) {
  LoadPNG(skin.video, skin.Name(), "kvr2-dtile.png", images.tile, 0, 1);
  images.tile.SetAlpha(kTileAlpha);
  // Without the overlay the page shows at full brightness from start to end.
  if (images.overlay.Create(skin.video, kScreenWidth, kScreenHeight, kCreateRgb24)) images.overlay.SetColour(0x000000);
}

void ReleaseNoticeImages(NoticeImages& images) {
  images.tile.Free();
  images.overlay.Free();
}

int NoticeTileOffset(std::uint32_t t, int size) {
  // Guards the modulo against a tile without a size.
  if (size <= 0) return 0;
  // At 4000 ms a 64-pixel tile has moved 100 pixels, which gives offset 36.
  return static_cast<int>((t / kTileMsPerPixel) % static_cast<std::uint32_t>(size));
}

void DrawNotice(Skin& skin, const std::vector<NoticeLine>& lines, NoticeImages& images, std::uint32_t t) {
  ClearScreen(skin.video, 0, 0, 0);
  Sprite& tile = images.tile;
  // A width or height of 0 would keep the loops below from advancing.
  if (tile.Loaded() && tile.Width() > 0 && tile.Height() > 0) {
    const int ox = NoticeTileOffset(t, tile.Width());
    const int oy = NoticeTileOffset(t, tile.Height());
    // Starting at minus the offset lets a partly visible tile cover the top and left edges. As the
    // offset grows, the pattern moves up and to the left.
    for (int y = -oy; y < kScreenHeight; y += tile.Height()) {
      for (int x = -ox; x < kScreenWidth; x += tile.Width()) {
        tile.SetPosition(x, y);
        tile.Draw();
      }
    }
  }
  for (const NoticeLine& line : lines) {
    if (line.title) {
      DrawShadowedCentred(skin, kTitleSize, line.colour, 320, line.y, line.text);
    } else {
      const int x = 320 - TextWidth(skin.font, kSmallFontSize, line.text) / 2;
      DrawText(skin.font, kSmallFontSize, static_cast<int>(line.colour), x, line.y, line.text);
    }
  }
  DrawText(skin.font, kSmallFontSize, 0x808080, 320 - TextWidth(skin.font, kSmallFontSize, kNoticeSkipHint) / 2,
           kNoticeSkipHintY, kNoticeSkipHint);
  const int alpha = NoticeOverlayAlpha(t);
  // Drawn last so that it darkens text and tiles alike; between the fades alpha is 0 and the draw
  // is skipped.
  if (alpha > 0 && images.overlay.Loaded()) {
    images.overlay.SetAlpha(alpha);
    images.overlay.Draw();
  }
}

}  // namespace kv
