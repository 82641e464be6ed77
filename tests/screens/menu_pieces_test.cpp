// The pieces the menu screens share: the message timer, the frame-rate
// count, the modifier icon frames and the style marker of the players.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screens/menu_pieces.h"

namespace kv {
namespace {

TEST(MenuPieces, MessageRunsTwoSecondsFromItsStart) {
  MenuMessage message;
  EXPECT_EQ(message.At(0), "");
  message.Start(1000, "first");
  struct Case {
    std::uint32_t t;
    const char* shown;
  };
  for (const Case& c : {Case{1000, "first"}, Case{2999, "first"}, Case{3000, ""}, Case{999, ""}}) {
    EXPECT_EQ(message.At(c.t), c.shown) << c.t;
  }
  // Ended by a frame after its time, it stays ended even for earlier times.
  message.Frame(3000);
  EXPECT_EQ(message.At(1500), "");
  // A frame within its time leaves it running; a new start replaces it.
  message.Start(4000, "second");
  message.Frame(5999);
  EXPECT_EQ(message.At(5999), "second");
  message.Start(5000, "third");
  EXPECT_EQ(message.At(6500), "third");
}

TEST(MenuPieces, FrameRateMeasuredAfterHalfASecond) {
  MenuFrameRate rate;
  for (std::uint32_t t = 10; t <= 500; t += 10) rate.Count(t);
  EXPECT_EQ(rate.fps, 0.0);  // 500 ms is not more than 500
  rate.Count(510);
  EXPECT_DOUBLE_EQ(rate.fps, 51 * 1000.0 / 510.0);
  EXPECT_EQ(rate.frames, 0);
  EXPECT_EQ(rate.lastMeasure, 510u);
}

TEST(MenuPieces, StyleMarkerFollowsTheJoinedPlayers) {
  std::array<PlayerChoice, 2> p;
  p[0].joined = 1;
  EXPECT_EQ(StyleMarkerIndex(p), 0);
  p[1].joined = 1;
  EXPECT_EQ(StyleMarkerIndex(p), 2);
  p[0].joined = 0;
  EXPECT_EQ(StyleMarkerIndex(p), 1);
  p[1].panels = 6;
  EXPECT_EQ(StyleMarkerIndex(p), 5);
  p[0].joined = 1;
  p[0].panels = 8;
  EXPECT_EQ(StyleMarkerIndex(p), 3);
}

}  // namespace
}  // namespace kv
