// Presses judged at the moment they happened: on the simulated clock, with
// the game's own FrameClock pacing the frames, a press injected at a known
// clock time is graded by its own offset at every frame rate.
#include <gtest/gtest.h>

#include <cmath>

#include "stage/stage_simulation.h"
#include "tests/gameplay/play_test_charts.h"

namespace kv {
namespace {

using testing::FinishHandChart;
using testing::HandNote;
using testing::SetUpPlayer;
using testing::Tempo;

struct PressStage {
  PlayerPlay players[2];
  TempoLists lists = Tempo(120);  // notes at music (= clock) ms 1000, 1500, 2000, 2500
  PlaySimulationOptions options;
  PlaySimulationResult result;

  PressStage(int fps, double offsetMs, bool stamp) {
    SetUpPlayer(players[0], 1, lists.startBpm);
    FinishHandChart(players[0], {{8, 0}, {12, 1}, {16, 0}, {20, 3}});
    options.settings.gameOver = 0;
    options.fps = fps;
    options.exactPresses = false;
    options.stampPresses = stamp;
    options.player.offsetMs = offsetMs;
  }
  void Run() { ASSERT_EQ(RunPlaySimulation(players, 2, lists, options, result), 1); }
};

TEST(PressTiming, EachPressIsJudgedAtItsOwnMoment) {
  struct Case {
    double offset;  // press clock - note time (positive: late)
    int grade;
  };
  const Case cases[] = {{0, kPerfect}, {7, kPerfect}, {-23, kPerfect}, {49, kPerfect}, {-50, kGreat},
                        {61, kGreat},  {-96, kGood},  {113, kGood},    {-115, kBoo},  {139, kBoo}};
  for (const Case& c : cases) {
    for (int fps : {30, 60, 144}) {
      SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " at " << fps << " fps");
      PressStage s(fps, c.offset, true);
      s.Run();
      ASSERT_EQ(s.result.presses.size(), 4u);
      for (const PressRecord& p : s.result.presses) {
        const double due = s.result.notes[static_cast<std::size_t>(p.note)].due;
        EXPECT_NEAR(p.offset, -c.offset, 1.0);
        EXPECT_NEAR(p.time, due + c.offset, 1.0);
        EXPECT_EQ(p.arrowGrade, c.grade);
      }
      EXPECT_EQ(s.result.results[0].Count(c.grade), 4);
    }
  }
}

TEST(PressTiming, WithoutStampsThePressWaitsForTheNextFrame) {
  // The same presses read only by the frames: late by up to a frame, which
  // is what the stamps take away (and what this simulation must show).
  for (int fps : {30, 60}) {
    SCOPED_TRACE(fps);
    double worst = 0;
    for (double offset : {1.0, 5.0, 11.0, 17.0}) {
      PressStage s(fps, offset, false);
      s.Run();
      ASSERT_EQ(s.result.presses.size(), 4u);
      for (const PressRecord& p : s.result.presses) {
        const double lateBy = -p.offset - offset;
        EXPECT_GE(lateBy, -1.0);
        EXPECT_LE(lateBy, 1000.0 / fps + 1.0);
        worst = std::max(worst, lateBy);
      }
    }
    EXPECT_GT(worst, 5.0);
  }
}

TEST(PressTiming, TheStageResultReadsOutThePressesOffsets) {
  // Presses sent at a known offset (late positive) come back as the
  // result's mean with no spread, at any frame rate.
  for (double offset : {-40.0, -12.0, 0.0, 8.0, 30.0}) {
    for (int fps : {60, 144}) {
      SCOPED_TRACE(::testing::Message() << "offset " << offset << " at " << fps << " fps");
      PressStage s(fps, offset, true);
      s.Run();
      const PressOffsets& readOut = s.result.results[0].pressOffsets;
      EXPECT_EQ(readOut.count, 4);
      EXPECT_NEAR(readOut.Mean(), offset, 1.0);
      EXPECT_LT(readOut.StandardDeviation(), 1.0);
    }
  }
}

TEST(PressTiming, TheReadOutsSpreadIsThatOfThePressesSent) {
  // Presses scattered by a seeded jitter: the read-out matches the offsets
  // the presses were actually judged at, and misses add nothing.
  PressStage s(144, 10.0, true);
  s.options.player.jitterMs = 25.0;
  s.options.player.seed = 7;
  s.options.player.missNotes = {2};
  s.Run();
  ASSERT_EQ(s.result.presses.size(), 3u);
  double sum = 0.0, squares = 0.0;
  for (const PressRecord& p : s.result.presses) {
    sum += -p.offset;
    squares += p.offset * p.offset;
  }
  const double mean = sum / 3.0;
  const PressOffsets& readOut = s.result.results[0].pressOffsets;
  EXPECT_EQ(readOut.count, 3);
  EXPECT_NEAR(readOut.Mean(), mean, 1e-6);
  EXPECT_NEAR(readOut.StandardDeviation(), std::sqrt(squares / 3.0 - mean * mean), 1e-6);
  EXPECT_GT(readOut.StandardDeviation(), 1.0);
}

}  // namespace
}  // namespace kv
