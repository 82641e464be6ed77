/*
 * Checks the break screen's black cover and its wait for a button. The screen counts from its
 * first frame, fades in for two seconds, waits without a limit of its own in the tested span, then
 * fades out once a player goes on.
 */
#include "screens/break_screen.h"

#include <gtest/gtest.h>

#include "input/menu_input.h"

namespace kv {
namespace {

TEST(BreakScreen, CoverFadesFromBlackOverTwoSeconds) {
  const std::pair<std::uint32_t, int> cases[] = {{0, 255}, {1000, 127}, {1999, 0}, {2000, 0}, {5000, 0}};
  for (const auto& [t, alpha] : cases) EXPECT_EQ(BreakCoverAlpha(t), alpha) << t;
}

TEST(BreakScreen, WaitsForStartOfEitherPlayerThenFadesOut) {
  const std::uint32_t presses[] = {kMenuStart, kMenuUpRight, kMenuStart << kMenuPlayer2Shift,
                                   kMenuUpRight << kMenuPlayer2Shift, kMenuEscape};
  for (std::uint32_t press : presses) {
    BreakScreen s;
    s.Frame(100, press);  // too early: still fading in
    EXPECT_EQ(s.CoverAlpha(100), 255);
    s.Frame(1100, 0);
    EXPECT_EQ(s.CoverAlpha(1100), 127);
    s.Frame(2200, 0);
    EXPECT_TRUE(s.Waiting());
    s.Frame(9000, kMenuSelect | kMenuLeft);
    EXPECT_TRUE(s.Waiting()) << "only Start, Up Right or Escape go on";
    s.Frame(9100, press);
    EXPECT_FALSE(s.Waiting()) << press;
    EXPECT_EQ(s.CoverAlpha(9100), 0);
    s.Frame(10100, 0);
    // Half way out the cover is 255 - 127 = 128, the complement of the fade-in's truncated 127.
    EXPECT_EQ(s.CoverAlpha(10100), 128);
    EXPECT_FALSE(s.Done());
    s.Frame(11100, 0);
    EXPECT_TRUE(s.Done());
  }
}

}  // namespace
}  // namespace kv
