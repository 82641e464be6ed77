#include "screens/options_menu_view.h"

#include <gtest/gtest.h>

#include "input/menu_input.h"
#include "render/font.h"
#include "screens/options_menu.h"
#include "tests/screens/title_view_support.h"

namespace kv {
namespace {

// Every page's rows stand one under the other, above the hint lines, and a
// heading has a line of its own; lists longer than the visible rows scroll.
TEST(OptionsMenuLayout, RowsNeverOverlapOrReachTheHints) {
  Settings settings;
  KeyMap keys;
  OptionsMenuSetup setup;
  setup.settings = &settings;
  setup.keyMap = &keys;
  for (int i = 0; i < 40; ++i) setup.skins.push_back(i == 0 ? "Default" : "Skin " + std::to_string(i));
  setup.soundSets = {"Default", "Voices"};
  OptionsMenuScreen screen(setup);
  std::uint32_t t = 0;
  for (int page = 0; page <= 8; ++page) {
    if (page > 0) {
      while (screen.Page() != OptionsPage::kMain) screen.Frame(t += 16, kMenuEscape);
      while (screen.Cursor() != 0) screen.Frame(t += 16, kMenuUp);
      for (int i = 0; i < page - 1; ++i) screen.Frame(t += 16, kMenuDown);
      screen.Frame(t += 16, kMenuStart);
      ASSERT_EQ(static_cast<int>(screen.Page()), page);
      if (page == 7) {
        for (int i = 0; i < 25; ++i) screen.Frame(t += 16, kMenuDown);  // scrolled down the list
      }
    }
    const std::vector<int> rows = OptionsRowY(screen);
    int last = 0, shown = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i] < 0) continue;
      ++shown;
      const int gap = screen.Items()[i].heading != nullptr ? 2 * kOptionsLineHeight : kOptionsLineHeight;
      if (last > 0) {
        EXPECT_GE(rows[i] - last, gap) << "page " << page << " item " << i;
      }
      last = rows[i];
    }
    // The last label with its shadow ends above the first hint line.
    EXPECT_LE(last + kSmallFontSize + 2, kOptionsHintY) << "page " << page;
    const bool keyPage = page == 4 || page == 5;
    if (keyPage) {
      EXPECT_LT(last + kOptionsLineHeight, 228) << "the key lists start at 228";
    }
    if (page == 7) {
      EXPECT_EQ(shown, kListRows + 1);
      EXPECT_GE(rows[static_cast<std::size_t>(screen.Cursor())], 0) << "the cursor row is shown";
    }
  }
}

class OptionsMenuDrawn : public title_view_test::ViewTest {};

// Behind the rows the title picture (here all magenta, dimmed as the menu
// dims it) is shaded dark: no label or value stands on its logo, tag line or
// panel outline. The rows' own colours are white, yellow, grey and blue.
TEST_F(OptionsMenuDrawn, TheTitlePictureIsShadedBehindEveryPage) {
  Start(true);
  Settings settings;
  KeyMap keys;
  OptionsMenuSetup setup;
  setup.settings = &settings;
  setup.keyMap = &keys;
  setup.skins = {"Default"};
  setup.soundSets = {"Default"};
  OptionsMenuScreen screen(setup);
  Sprite title;
  ASSERT_TRUE(title.Create(&video_, 640, 480, kCreateRgb24));
  title.SetColour(0xFF00FF);
  title.SetAlpha(64);
  OptionsMenuView view(skin_, title);
  std::uint32_t t = 0;
  // Main list, Sound, Background, Keyboard, Gamepad, System, Skin, Sound sets
  // (the Game page's timing bars are red on purpose).
  for (int page : {0, 2, 3, 4, 5, 6, 7, 8}) {
    while (screen.Page() != OptionsPage::kMain) screen.Frame(t += 16, kMenuEscape);
    while (screen.Cursor() != 0) screen.Frame(t += 16, kMenuUp);
    if (page > 0) {
      for (int i = 0; i < page - 1; ++i) screen.Frame(t += 16, kMenuDown);
      screen.Frame(t += 16, kMenuStart);
      ASSERT_EQ(static_cast<int>(screen.Page()), page);
    }
    view.Draw(screen, t);
    int picture = 0;
    for (int y = kOptionsShadeY; y < kOptionsShadeY + kOptionsShadeH; ++y) {
      for (int x = kOptionsShadeX; x < kOptionsShadeX + kOptionsShadeW; ++x) {
        const title_view_test::Rgb p = title_view_test::Pixel(video_, x, y);
        picture += p.r - p.g > 24 ? 1 : 0;
      }
    }
    EXPECT_EQ(picture, 0) << "page " << page;
    // Outside the shade the dimmed picture still shows.
    EXPECT_GT(title_view_test::Pixel(video_, 4, 20).r - title_view_test::Pixel(video_, 4, 20).g, 40) << "page " << page;
  }
}

}  // namespace
}  // namespace kv
