// The heads-up display's numbers: gauge segments, danger strength and
// pulse, score digit widths, timer texts, shutters and the shown-life
// animation.
#include "gameplay/hud.h"

#include <gtest/gtest.h>

#include <memory>

#include "gameplay/player_play.h"
#include "render/skin.h"

namespace kv {
namespace {

TEST(Hud, GaugeSegmentsOfALife) {
  struct Case {
    int player, life, segmentX, coverX, height;
  };
  const Case cases[] = {
      {0, 850, 136, 147, 14}, {0, 0, 0, 11, 30}, {0, 1699, 272, 290, 1}, {0, 1695, 272, 286, 1},
      {1, 850, 493, 204, 14}, {1, 1699, 357, 61, 1},
  };
  for (const Case& c : cases) {
    const GaugeGeometry g = GaugeFor(c.player, c.life);
    EXPECT_EQ(g.segmentX, c.segmentX) << c.player << " " << c.life;
    EXPECT_EQ(g.coverX, c.coverX) << c.player << " " << c.life;
    EXPECT_EQ(g.segmentHeight, c.height) << c.player << " " << c.life;
  }
}

TEST(Hud, DangerStrengthAndBeatPulse) {
  EXPECT_EQ(DangerStrength(499), 13);
  EXPECT_EQ(DangerStrength(256), 256);
  EXPECT_EQ(DangerStrength(0), 256);
  EXPECT_EQ(BeatPulse(0.0), 0);
  EXPECT_EQ(BeatPulse(2.0), 0);     // half a beat: t = 256
  EXPECT_EQ(BeatPulse(1.0), 128);   // t = 128
  EXPECT_EQ(BeatPulse(3.0), 128);   // t = 384
  EXPECT_EQ(BeatPulse(4.5), 256 - 64);
}

TEST(Hud, ScoreDigitsNarrowForLongScores) {
  EXPECT_EQ(ScoreDigitWidth(1), 25);
  EXPECT_EQ(ScoreDigitWidth(9), 25);
  EXPECT_EQ(ScoreDigitWidth(10), 22);
  EXPECT_EQ(ScoreDigitWidth(11), 20);
}

TEST(Hud, TimerTexts) {
  EXPECT_EQ(TimerText(0), "00:00:000");
  EXPECT_EQ(TimerText(-50), "00:00:000");
  EXPECT_EQ(TimerText(83456), "01:23:456");
  // 61 min 5 s: the hour form, whose trailing blank is not drawn.
  EXPECT_EQ(TimerText((61 * 60 + 5) * 1000.0), "1:01:05 ");
}

TEST(Hud, ShutterProgressAndStagger) {
  EXPECT_EQ(ShutterProgress(500, 1000), 440);
  EXPECT_EQ(ShutterProgress(5000, 1000), 880);
  EXPECT_EQ(ShutterProgress(-10, 1000), 0);
  // At 500 ms the middle strips cover 440 pixels, the outer ones 300.
  EXPECT_EQ(440 - ShutterStagger(7), 440);
  EXPECT_EQ(440 - ShutterStagger(8), 440);
  EXPECT_EQ(440 - ShutterStagger(0), 300);
  EXPECT_EQ(440 - ShutterStagger(15), 300);
}

TEST(Hud, ShownLifeFillsAtTheStartAndSettles) {
  GaugeDisplay p;
  std::int32_t life = 850;
  p.shownLife = 0;
  p.lifeSpeed = 0.4;
  p.lifeTime = 0;
  std::uint32_t now = 0;
  for (int frame = 0; frame < 600 && !(p.lifeSpeed == 0 && static_cast<int>(p.shownLife) == 850); ++frame) {
    now += 16;
    AnimateShownLife(p, life, now);
    EXPECT_LE(p.lifeSpeed, 0.6 + 1e-9);
    EXPECT_GE(p.lifeSpeed, -0.6 - 1e-9);
  }
  EXPECT_EQ(static_cast<int>(p.shownLife), 850);
  EXPECT_EQ(p.lifeSpeed, 0.0);
  EXPECT_EQ(p.lifeTime, static_cast<std::int32_t>(now));
  // A full gauge is shown full at once and stops.
  life = 1700;
  p.shownLife = 1750;
  p.lifeSpeed = 0.3;
  AnimateShownLife(p, life, now + 16);
  EXPECT_EQ(p.shownLife, 1700);
  EXPECT_EQ(p.lifeSpeed, 0.0);
}

TEST(Hud, MessageAndFrameRate) {
  const auto skin = std::make_unique<Skin>();
  StageMessage m;
  SetStageMessage(m, "Speed = 6/5", 1234, 2000);
  EXPECT_EQ(m.text, "Speed = 6/5");
  EXPECT_EQ(m.time, 1234u);
  EXPECT_EQ(m.duration, 2000u);
  FrameRateCounter c;
  for (int i = 1; i <= 30; ++i) DrawFrameRate(*skin, c, static_cast<std::uint32_t>(i * 20));
  EXPECT_NEAR(c.rate, 26 * 1000.0 / 520.0, 1e-9);  // 26 frames counted in the first 520 ms
}

}  // namespace
}  // namespace kv

