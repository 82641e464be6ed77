// The style select frame: the highlighted icon is drawn at full brightness
// and the others tinted, darker below the first allowed style; a group
// change loads the other group's pictures.
#include <array>

#include "screens/style_select.h"
#include "screens/style_select_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class StyleView : public ViewTest {
 protected:
  long Icon(int index, int count) {
    const int x = StyleIconX(index, count);
    return Brightness(x + 4, 88, x + 70, 154);
  }
};

TEST_F(StyleView, HighlightAndTints) {
  Start(true);
  std::array<PlayerChoice, 2> players{};
  players[0].joined = 1;
  StyleSelectSetup setup;
  setup.modes = {true, true, true};
  setup.timeLimitOn = false;
  StyleSelectScreen screen(setup, players);
  StyleSelectImages images;
  LoadStyleSelectImages(skin_, images, 0);
  ASSERT_TRUE(images.background.Loaded());
  ASSERT_TRUE(images.styles[2].icon.Loaded());
  DrawStyleSelect(skin_, screen, images, 100);
  const long single = Icon(0, 3), versusOther = Icon(1, 3);
  EXPECT_GT(single, versusOther);

  screen.Frame(16, kMenuStart << kMenuPlayer2Shift);  // player 2 joins: SINGLE is below the first allowed
  ASSERT_EQ(screen.Cursor(), kStyleVersus);
  DrawStyleSelect(skin_, screen, images, 200);
  EXPECT_GT(Icon(1, 3), Icon(2, 3));
  EXPECT_LT(Icon(0, 3), Icon(2, 3));  // 0x404040 is darker than 0x808080

  screen.Frame(32, kMenuDown);
  ASSERT_EQ(screen.Group(), 1);
  LoadStyleSelectImages(skin_, images, screen.Group());
  EXPECT_EQ(images.group, 1);
  EXPECT_TRUE(images.styles[0].icon.Loaded());
  EXPECT_FALSE(images.styles[1].icon.Loaded());
  DrawStyleSelect(skin_, screen, images, 300);
  EXPECT_GT(Icon(0, 1), 0);
  ReleaseStyleSelectImages(images);
  EXPECT_FALSE(images.background.Loaded());
}

}  // namespace
}  // namespace kv
