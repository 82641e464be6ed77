// The game-over text's fade: fully visible from 500 to 2500 ms, gone after
// 3000, the screen over at 4000.
#include <gtest/gtest.h>

#include "screens/game_over.h"

namespace kv {
namespace {

TEST(GameOver, TextFadesInHoldsAndFadesOut) {
  struct Case {
    std::uint32_t t;
    int alpha;
  };
  const Case cases[] = {{0, 0},      {250, 127},  {499, 254}, {500, 255}, {1500, 255}, {2500, 255},
                        {2750, 127}, {2999, 0},   {3000, 0},  {3500, 0},  {3999, 0}};
  for (const Case& c : cases) EXPECT_EQ(GameOverAlpha(c.t), c.alpha) << c.t;
  EXPECT_FALSE(GameOverDone(3999));
  EXPECT_TRUE(GameOverDone(4000));
}

}  // namespace
}  // namespace kv
