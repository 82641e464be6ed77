// The title frame on the dummy driver: the cursor bar sits on the
// highlighted row, the message line shows only while it runs, and a skin
// without the pictures or the font draws a black frame without failing.
#include <array>

#include "screens/menu_pieces.h"
#include "screens/title_menu.h"
#include "screens/title_menu_view.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

using namespace title_view_test;

class TitleView : public ViewTest {
 protected:
  // The bar's left end (x 30..60) of row r: inside the bar, left of the text.
  long BarEnd(int row) { return Brightness(34, 273 + 30 * row + 6, 60, 273 + 30 * row + 30); }
};

TitleMenuSetup Shown(AvailableModeSet modes) {
  TitleMenuSetup setup;
  setup.modes = modes;
  setup.songCount = 3;
  setup.folderCount = 1;
  setup.versionText = "Kelvara test";
  return setup;
}


TEST_F(TitleView, CursorBarOnTheHighlightedRow) {
  Start(true);
  std::array<PlayerChoice, 2> players{};
  TitleMenuImages images;
  LoadTitleMenuImages(skin_, images);
  ASSERT_TRUE(images.title.Loaded());
  ASSERT_TRUE(images.selector.Loaded());
  EXPECT_EQ(images.selector.Width(), 579);
  EXPECT_EQ(images.selector.Height(), 36);

  TitleMenuScreen screen(Shown({true, true, true}), 0, players);
  DrawTitleMenu(skin_, screen, images, 6000);
  const long row0With = BarEnd(0), row3Without = BarEnd(3);
  TitleMenuScreen moved(Shown({true, true, true}), 3, players);
  DrawTitleMenu(skin_, moved, images, 6000);
  EXPECT_GT(BarEnd(3), row3Without + 1000);
  EXPECT_GT(row0With, BarEnd(0) + 1000);
}

TEST_F(TitleView, MessageLineOnlyWhileTheMessageRuns) {
  Start(true);
  std::array<PlayerChoice, 2> players{};
  TitleMenuImages images;
  LoadTitleMenuImages(skin_, images);
  TitleMenuScreen screen(Shown({false, false, false}), 0, players);
  DrawTitleMenu(skin_, screen, images, 100);
  const long before = Brightness(150, 445, 490, 462);
  screen.Frame(100, kMenuStart);
  DrawTitleMenu(skin_, screen, images, 200);
  const long during = Brightness(150, 445, 490, 462);
  DrawTitleMenu(skin_, screen, images, 2200);
  const long after = Brightness(150, 445, 490, 462);
  EXPECT_GT(during, before + 2000);
  EXPECT_EQ(after, before);
}

TEST_F(TitleView, MissingPicturesAndFontDrawBlack) {
  Start(false);
  std::array<PlayerChoice, 2> players{};
  TitleMenuImages images;
  LoadTitleMenuImages(skin_, images);
  EXPECT_FALSE(images.title.Loaded());
  TitleMenuScreen screen(Shown({true, true, true}), 2, players);
  screen.Frame(16, 0);
  DrawTitleMenu(skin_, screen, images, 16);
  MenuFrameRate rate;
  rate.Count(16);
  DrawMenuFrameRate(skin_, rate);
  EXPECT_EQ(Brightness(0, 0, 640, 480), 0);
}

}  // namespace
}  // namespace kv
