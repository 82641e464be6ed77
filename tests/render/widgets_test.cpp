// Menu timer, stage header and feet rating.
#include <gtest/gtest.h>

#include "render/image_loading.h"
#include "render/skin_images.h"
#include "render/widgets.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

using test::VideoTest;

TEST(MenuCountdown, TicksInTheLastSixSecondsAndExpiresAtZero) {
  struct Case {
    std::int64_t before, elapsed;
    bool hold;
    std::int64_t after;
    bool tick, expired;
  };
  // A tick is due when the whole seconds drop to 5 or less: 6010 to 5990 goes from 6 to 5 and
  // ticks, 5990 to 5970 stays at 5, and 7000 to 6500 lands on 6, too early. Expiry needs more
  // elapsed time than was left: 1000 minus 1000 stops at 0 and just ticks, and a further step from
  // 0 expires.
  const Case cases[] = {
      {7000, 500, false, 6500, false, false}, {6010, 20, false, 5990, true, false},
      {5990, 20, false, 5970, false, false},  {1005, 10, false, 995, true, false},
      {995, 10, true, 995, false, false},     {10, 20, false, 0, false, true},
      {1000, 1000, false, 0, true, false},    {0, 16, false, 0, false, true},
  };
  for (const Case& c : cases) {
    std::int64_t remaining = c.before;
    const CountdownStep step = StepMenuCountdown(remaining, c.elapsed, c.hold);
    EXPECT_EQ(remaining, c.after) << c.before;
    EXPECT_EQ(step.playTimer, c.tick) << c.before;
    EXPECT_EQ(step.expired, c.expired) << c.before;
  }
}

TEST(MenuTimer, TintPulsesBelowSixSeconds) {
  EXPECT_EQ(MenuTimerTint(59999, 100), 0xFFFF00u);
  EXPECT_EQ(MenuTimerTint(6000, 300), 0xFFFF00u);
  // Below 6000 ms blue follows the clock modulo 512: it climbs with the phase to 255, then falls
  // as 512 minus the phase, capped at 255. So 412 gives 100, or 0x64, and 522 wraps to 10, or
  // 0x0A.
  EXPECT_EQ(MenuTimerTint(5999, 0), 0xFFFF00u);
  EXPECT_EQ(MenuTimerTint(5999, 200), 0xFFFFC8u);
  EXPECT_EQ(MenuTimerTint(5999, 255), 0xFFFFFFu);
  EXPECT_EQ(MenuTimerTint(5999, 256), 0xFFFFFFu);
  EXPECT_EQ(MenuTimerTint(5999, 412), 0xFFFF64u);
  EXPECT_EQ(MenuTimerTint(0, 512 + 10), 0xFFFF0Au);
}

TEST(StageHeader, FramesAndOrdinals) {
  struct Case {
    int stage, limit, maxStage;
    StageHeaderKind kind;
  };
  // With limit -1 the final stage is maxStage, the next two are extra stages, and the one after is
  // an ordinal again. A limit of 4 replaces maxStage, so stage 4 is final and stage 3 is not. With
  // limit 0, stage 2 after a maxStage of 1 is no extra stage.
  const Case cases[] = {
      {0, -1, 3, StageHeaderKind::kStageZero},  {1, -1, 3, StageHeaderKind::kOrdinal},
      {3, -1, 3, StageHeaderKind::kFinal},      {4, -1, 3, StageHeaderKind::kExtra},
      {5, -1, 3, StageHeaderKind::kSecondExtra}, {6, -1, 3, StageHeaderKind::kOrdinal},
      {3, -1, 6, StageHeaderKind::kOrdinal},    {4, 4, 3, StageHeaderKind::kFinal},
      {3, 4, 3, StageHeaderKind::kOrdinal},     {2, 0, 1, StageHeaderKind::kOrdinal},
  };
  for (const Case& c : cases) EXPECT_EQ(StageHeaderFor(c.stage, c.limit, c.maxStage), c.kind) << c.stage;
  // Suffix numbers 0 to 3 stand for st, nd, rd and th. 11, 12 and 13 take th in spite of their
  // last digit, while 21, 22 and 23 do not.
  const std::pair<int, int> suffixes[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {11, 3}, {12, 3},
                                          {13, 3}, {21, 0}, {22, 1}, {23, 2}, {99, 3}, {10, 3}};
  for (const auto& [number, suffix] : suffixes) EXPECT_EQ(OrdinalSuffix(number), suffix) << number;
}

class WidgetDraw : public VideoTest {
 protected:
  // Sprites loaded into skin_ are freed before the base class's teardown, so none still holds
  // pixels when it runs.
  void TearDown() override {
    for (Sprite& s : skin_.images.timerDigits) s.Free();
    for (Sprite& s : skin_.images.feet) s.Free();
    VideoTest::TearDown();
  }
};

// The stages sheet: digit d is filled with grey d + 1, suffixes 0x100 * (s + 1), frames 0x10000 * (f + 1).
TEST_F(WidgetDraw, StageHeaderCutsTheSheet) {
  std::vector<std::uint32_t> pixels(270 * 40, 0xFF000000);
  for (int x = 0; x < 270; ++x) {
    for (int y = 0; y < 20; ++y) {
      // Digits are 15 wide and suffixes 30 wide in the top row, frames 60 wide below. Digit 2
      // starts at x 30 and holds 30 / 15 + 1 = 3, so each cell can be told by its value.
      pixels[y * 270 + x] = x < 150 ? 0xFF000000 | static_cast<std::uint32_t>(x / 15 + 1)
                                    : 0xFF000000 | static_cast<std::uint32_t>((x - 150) / 30 + 1) << 8;
    }
    for (int y = 20; y < 40; ++y) {
      if (x < 240) pixels[y * 270 + x] = 0xFF000000 | static_cast<std::uint32_t>(x / 60 + 1) << 16;
    }
  }
  pixels[0] = 0xFF000001;
  Sprite sheet;
  BitmapPtr bitmap(test::MakeBitmap(270, 40, 24, pixels));
  ASSERT_EQ(sheet.LoadFromBitmap(&video_, bitmap.get(), 0, 0, 270, 40, 1, 0), 1);
  DrawStageHeader(2, 100, 50, -1, 3, sheet);
  EXPECT_EQ(Pixel(113, 50), 3u);        // digit 2 at x + 13
  EXPECT_EQ(Pixel(130, 69), 0x200u);    // "nd" at x + 26
  EXPECT_EQ(Pixel(112, 50), 0u);
  Fill(0);
  DrawStageHeader(21, 100, 50, -1, 3, sheet);  // more than the stages: an ordinal again
  EXPECT_EQ(Pixel(106, 50), 3u);        // tens digit 2 at x + 6
  // The parts are 13 apart although a digit cell is 15 wide: 106, 119 and 132 here, 113 and 126
  // for a single digit.
  EXPECT_EQ(Pixel(125, 50), 2u);        // units digit 1 at x + 19
  EXPECT_EQ(Pixel(140, 50), 0x100u);    // "st" at x + 32
  EXPECT_EQ(Pixel(105, 50), 0u);
  Fill(0);
  DrawStageHeader(4, 100, 50, -1, 3, sheet);  // extra stage frame
  EXPECT_EQ(Pixel(100, 50), 0x20000u);
  EXPECT_EQ(Pixel(159, 69), 0x20000u);
  EXPECT_EQ(Pixel(160, 50), 0u);
}

TEST_F(WidgetDraw, MenuTimerDigitsAndTimeLimitOff) {
  SkinImages& images = skin_.images;
  for (int d = 0; d < kTimerDigits; ++d) {
    BitmapPtr bitmap(test::MakeBitmap(32, 42, 24, std::vector<std::uint32_t>(32 * 42, 0xFFFFFFFF)));
    ASSERT_EQ(images.timerDigits[d].LoadFromBitmap(&video_, bitmap.get(), 0, 0, 32, 42, 1, 0), 1);
    // Each digit gets its own brightness, (d + 1) / 10, so the drawn shade tells which digit was
    // used: digit 5 shows 255 * 0.6 = 153, or 0x99.
    images.timerDigits[d].SetBrightness(static_cast<float>(d + 1) / 10.0f);
  }
  DrawMenuTimer(skin_, true, 59999, 0);
  // Digits 5 and 9; yellow tint 0xFFFF00 at brightness 0.6 and 1.0.
  EXPECT_EQ(Pixel(566, 0), 0x999900u);
  EXPECT_EQ(Pixel(598, 41), 0xFFFF00u);
  // The skin tells the screen loop once that its timer was drawn.
  EXPECT_TRUE(TakeMenuTimerShown(skin_));
  EXPECT_FALSE(TakeMenuTimerShown(skin_));
  Fill(0);
  DrawMenuTimer(skin_, false, 59999, 0);
  EXPECT_EQ(Pixel(566, 0), 0u);
  EXPECT_FALSE(TakeMenuTimerShown(skin_));
}

TEST_F(WidgetDraw, FeetShowRatedAndEmptySlots) {
  SkinImages& images = skin_.images;
  for (int i = 0; i < 2; ++i) {
    // The white image takes on the tint unchanged; the grey one marks an empty slot and is
    // expected untinted.
    BitmapPtr bitmap(test::MakeBitmap(15, 22, 24, std::vector<std::uint32_t>(15 * 22, i ? 0xFF404040 : 0xFFFFFFFF)));
    ASSERT_EQ(images.feet[i].LoadFromBitmap(&video_, bitmap.get(), 0, 0, 15, 22, 1, 0), 1);
    images.feet[i].SetSize(12, 18, 0);
  }
  // Three of five slots are rated. At 12 pixels each they start at x 10, 22, 34, 46 and 58, so x
  // 70 is the first column past them.
  DrawFeet(skin_, 2, 3, 10, 300, 5);
  EXPECT_EQ(Pixel(10, 300), 0x10C050u);   // MANIAC tint
  EXPECT_EQ(Pixel(34 + 11, 317), 0x10C050u);
  EXPECT_EQ(Pixel(46, 300), 0x404040u);  // fourth slot empty
  EXPECT_EQ(Pixel(58 + 11, 317), 0x404040u);
  EXPECT_EQ(Pixel(70, 300), 0u);
  EXPECT_EQ(DifficultyTint(0), 0xE0D400u);
  EXPECT_EQ(DifficultyTint(3), 0xD400E0u);
}

}  // namespace
}  // namespace kv
