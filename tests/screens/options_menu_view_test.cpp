#include "screens/options_menu_view.h"

#include <gtest/gtest.h>

#include "input/menu_input.h"
#include "render/font.h"
#include "screens/options_menu.h"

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

}  // namespace
}  // namespace kv
