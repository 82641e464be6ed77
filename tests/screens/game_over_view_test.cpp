// The game-over frame: the text shows while its alpha is up, the screen is
// black before and after; the skin's backdrop glows around the text with it,
// and without the backdrop the text stands alone on black.
#include "screens/game_over.h"
#include "screens/game_over_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class GameOverView : public ViewTest {};

TEST_F(GameOverView, TextOnlyWhileVisible) {
  Start(true);
  GameOverImages images;
  LoadGameOverImages(skin_, images);
  for (GameOverImages* backdrop : {static_cast<GameOverImages*>(nullptr), &images}) {
    DrawGameOver(skin_, 0, backdrop);
    EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
    DrawGameOver(skin_, 1500, backdrop);
    EXPECT_GT(Brightness(100, kGameOverTextY, 540, kGameOverTextY + 50), 100000);
    DrawGameOver(skin_, 3200, backdrop);
    EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
  }
}

TEST_F(GameOverView, BackdropGlowsBesideTheTextAndLeavesTheRestBlack) {
  Start(true);
  GameOverImages images;
  LoadGameOverImages(skin_, images);
  ASSERT_TRUE(images.backdrop.Loaded());
  // Left of the text (it starts near x 120) at the text's height.
  const int x0 = 30, x1 = 110, y0 = kGameOverTextY + 10, y1 = kGameOverTextY + 35;
  DrawGameOver(skin_, 1500, nullptr);
  EXPECT_EQ(Brightness(x0, y0, x1, y1), 0);
  DrawGameOver(skin_, 1500, &images);
  const long full = Brightness(x0, y0, x1, y1);
  EXPECT_GT(full, 20000);
  // It fades with the text.
  DrawGameOver(skin_, 2900, &images);
  const long fading = Brightness(x0, y0, x1, y1);
  EXPECT_GT(fading, 0);
  EXPECT_LT(fading, full / 2);
  // The top and bottom of the screen stay black.
  DrawGameOver(skin_, 1500, &images);
  EXPECT_EQ(Brightness(0, 0, 640, kGameOverBackdropY), 0);
  EXPECT_EQ(Brightness(0, kGameOverBackdropY + 140, 640, 480), 0);
}

}  // namespace
}  // namespace kv
