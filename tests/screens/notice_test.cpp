// The start-up notice: the page's lines and their places, the count of new
// songs in its singular and plural forms, the fade of the black overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/menu_input.h"
#include "screens/notice.h"
#include "screens/notice_view.h"

namespace kv {
namespace {

TEST(Notice, PageLayoutWithAndWithoutNewSongs) {
  struct Case {
    int newSongs;
    const char* countLine;  // empty: no count line
  };
  const Case cases[] = {{0, ""}, {1, "1 new song found"}, {2, "2 new songs found"}, {37, "37 new songs found"}};
  for (const Case& c : cases) {
    const std::vector<NoticeLine> lines = NoticeLines(c.newSongs);
    const bool counted = c.countLine[0] != '\0';
    ASSERT_EQ(lines.size(), 1u + kNoticeParagraphLines + (counted ? 1u : 0u)) << c.newSongs;
    EXPECT_TRUE(lines[0].title);
    EXPECT_EQ(lines[0].y, 102);
    EXPECT_EQ(lines[0].colour, kNoticeTitleColour);
    // Paragraph from 50 pixels under the title, 25 apart, an empty line after
    // the fourth and the seventh line.
    const int expectedY[kNoticeParagraphLines] = {152, 177, 202, 227, 277, 302, 327};
    for (int i = 0; i < kNoticeParagraphLines; ++i) {
      const NoticeLine& line = lines[static_cast<std::size_t>(1 + i)];
      EXPECT_EQ(line.y, expectedY[i]) << i;
      EXPECT_EQ(line.colour, 0xFFFFFFu);
      EXPECT_FALSE(line.text.empty());
    }
    if (counted) {
      EXPECT_EQ(lines.back().text, c.countLine);
      EXPECT_EQ(lines.back().y, 402);
      EXPECT_EQ(lines.back().colour, kNoticeCountColour);
    }
  }
}

TEST(Notice, OverlayFadesOutThenIn) {
  struct Case {
    std::uint32_t t;
    int alpha;
  };
  const Case cases[] = {{0, 255},     {500, 128},   {999, 1},     {1000, 0},  {6000, 0},
                        {10999, 0},   {11000, 0},   {11500, 128}, {11999, 255}, {12000, 255}};
  for (const Case& c : cases) EXPECT_EQ(NoticeOverlayAlpha(c.t), c.alpha) << c.t;
  EXPECT_FALSE(NoticeDone(11999));
  EXPECT_TRUE(NoticeDone(12000));
}

TEST(Notice, StartSkipsToTheFadeOutOnceTheTextHasFadedIn) {
  struct Case {
    const char* name;
    std::uint32_t pressAt;   // ms of the screen when Start is pressed
    std::uint32_t buttons;
    std::uint32_t doneAt;    // ms of the screen when the page ends
  };
  constexpr std::uint32_t kP2Start = kMenuStart << kMenuPlayer2Shift;
  const Case cases[] = {
      {"no key: twelve seconds", 5000, 0, 12000},
      {"Start while it fades in does nothing", 500, kMenuStart, 12000},
      {"Start once faded in: a second of fade-out", 1000, kMenuStart, 2000},
      {"Start in the middle", 6000, kMenuStart, 7000},
      {"player 2's Start", 3000, kP2Start, 4000},
      {"Start during the fade-out does not shorten it", 11500, kMenuStart, 12000},
      {"other keys do not skip", 6000, kMenuEscape | kMenuDown | kMenuSelect, 12000},
  };
  for (const Case& c : cases) {
    NoticePage page;
    std::uint32_t t = 0;
    for (; t <= 20000 && !page.Done(); t += 10) {
      page.Frame(t, t == c.pressAt ? c.buttons : 0u);
      if (t == c.pressAt && c.buttons == kMenuStart && c.doneAt < kNoticeMs) {
        // The fade-out starts at once, from full view.
        EXPECT_EQ(NoticeOverlayAlpha(page.PageTime()), 0) << c.name;
      }
    }
    EXPECT_EQ(t - 10, c.doneAt) << c.name;
  }
}

TEST(Notice, TilesMoveAndWrap) {
  EXPECT_EQ(NoticeTileOffset(0, 64), 0);
  EXPECT_GT(NoticeTileOffset(1000, 64), 0);
  for (std::uint32_t t = 0; t < 20000; t += 333) {
    const int offset = NoticeTileOffset(t, 64);
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, 64);
  }
  EXPECT_EQ(NoticeTileOffset(5000, 0), 0);  // a missing tile image
}

}  // namespace
}  // namespace kv
