// The game-over frame: the text shows while its alpha is up, the screen is
// black before and after.
#include "screens/game_over.h"
#include "screens/game_over_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class GameOverView : public ViewTest {};

TEST_F(GameOverView, TextOnlyWhileVisible) {
  Start(true);
  DrawGameOver(0);
  EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
  DrawGameOver(1500);
  EXPECT_GT(Brightness(100, kGameOverTextY, 540, kGameOverTextY + 50), 100000);
  DrawGameOver(3200);
  EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
}

}  // namespace
}  // namespace kv
