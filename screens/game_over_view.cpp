#include "screens/game_over_view.h"

#include "render/font.h"
#include "render/video.h"
#include "screens/game_over.h"

namespace kv {

void DrawGameOver(std::uint32_t t) {
  ClearScreen(0, 0, 0);
  const int a = GameOverAlpha(t);
  if (a <= 0) return;
  const int x = 320 - TextWidth(kGameOverTextSize, kGameOverText) / 2;
  const int y = kGameOverTextY;
  static constexpr int kAround[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
  for (const auto& d : kAround) {
    DrawTextAlpha(kGameOverTextSize, 0xFFFFFF, x + 2 * d[0], y + 2 * d[1], kGameOverText, a / 2);
  }
  for (const auto& d : kAround) {
    DrawTextAlpha(kGameOverTextSize, 0x000000, x + d[0], y + d[1], kGameOverText, a);
  }
  DrawTextAlpha(kGameOverTextSize, 0xFFFFFF, x, y, kGameOverText, a);
}

}  // namespace kv
