/*
 * Draws the game-over text as stacked copies over a black screen and an optional backdrop. The
 * alpha from GameOverAlpha drives the whole picture, so the text and backdrop rise and fade
 * together.
 */
#include "screens/game_over_view.h"

#include "render/font.h"
#include "render/image_loading.h"
#include "render/skin.h"
#include "render/video.h"
#include "screens/game_over.h"

namespace kv {

void LoadGameOverImages(Skin& skin, GameOverImages& images) {
  LoadPNG(skin.video, skin.Name(), kGameOverBackdropFile, images.backdrop, 0, 1);
}

void FreeGameOverImages(GameOverImages& images) { images.backdrop.Free(); }

void DrawGameOver(Skin& skin, std::uint32_t t, GameOverImages* images) {
  ClearScreen(skin.video, 0, 0, 0);
  const int a = GameOverAlpha(t);
  // The screen is already cleared, so at 0 ms and from 3000 ms on the frame is plain black.
  if (a <= 0) return;
  if (images != nullptr && images->backdrop.Loaded()) {
    images->backdrop.SetPosition(0, kGameOverBackdropY);
    images->backdrop.SetAlpha(a);
    images->backdrop.Draw();
  }
  const int x = 320 - TextWidth(skin.font, kGameOverTextSize, kGameOverText) / 2;
  const int y = kGameOverTextY;
  // One step up, down, left and right. The glow doubles these steps at half alpha, then the
  // outline uses them as they are; this order lets the later copies cover the earlier ones.
  static constexpr int kAround[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (const auto& d : kAround) {
    DrawTextAlpha(skin.font, kGameOverTextSize, 0xFFFFFF, x + 2 * d[0], y + 2 * d[1], kGameOverText, a / 2);
  }
  for (const auto& d : kAround) {
    DrawTextAlpha(skin.font, kGameOverTextSize, 0x000000, x + d[0], y + d[1], kGameOverText, a);
  }
  DrawTextAlpha(skin.font, kGameOverTextSize, 0xFFFFFF, x, y, kGameOverText, a);
}

}  // namespace kv
