// Step positions are whole units of a twelfth of a sixteenth: long runs of
// short steps land exactly on the position the file names, so the tempo
// changes and stops written there apply at that step and not one later.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "library/step_statistics.h"
#include "library/step_text.h"

namespace kv {
namespace {

std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// Milliseconds of a stretch of sixteenths at a tempo.
double Ms(double sixteenths, double bpm) { return sixteenths * (60000.0 / bpm) / 4.0; }

TEST(StepPositions, RunsOfShortStepsEndOnWholePositions) {
  struct Case {
    std::string steps;
    std::int64_t units;  // where the walk ends
    double position;     // the same in sixteenths, exactly
  } cases[] = {
      {"`" + Repeat("8", 12), 12, 1.0},
      {"`" + Repeat("8", 192), 192, 16.0},
      {"222`" + Repeat("8", 12), 84, 7.0},
      {"[888]", 24, 2.0},
      {"[" + Repeat("8", 30) + "]", 240, 20.0},
      {"{8888}", 12, 1.0},
      {"(22)`" + Repeat("8", 36) + "'2", 24 + 36 + 24, 7.0},
      {"`" + Repeat("8", 6) + "<24>2", 6 + 1 + 1, 8.0 / 12.0},
      {"`88:2", 24, 2.0},  // ":" starts again at 0 with eighths
  };
  for (const Case& c : cases) {
    StepTextReader reader(c.steps);
    StepEvent e;
    std::int64_t lastUnits = -1;
    while (reader.Next(e)) {
      EXPECT_GE(e.units, lastUnits) << c.steps;
      EXPECT_EQ(e.position, UnitsToPosition(e.units)) << c.steps;
      lastUnits = e.type == StepEvent::kSecondHalf ? 0 : e.units;
    }
    EXPECT_EQ(reader.PositionUnits(), c.units) << c.steps;
    EXPECT_EQ(reader.Position(), c.position) << c.steps;
  }
}

TEST(StepPositions, EveryStepOfA192ndRunHasItsOwnPosition) {
  const std::string run = "`" + Repeat("8", 48);
  StepTextReader reader(run);
  StepEvent e;
  std::int64_t expected = 0;
  while (reader.Next(e)) {
    ASSERT_EQ(e.type, StepEvent::kStep);
    EXPECT_EQ(e.units, expected);
    ++expected;
  }
  EXPECT_EQ(expected, 48);
  // A whole beat of them: on the beat only the first.
  ChartStatistics s = AnalyseSteps("`" + Repeat("8", 48), false, 120, {});
  EXPECT_EQ(s.arrows, 48);
  EXPECT_EQ(s.jumps, 0);
  EXPECT_EQ(s.offbeatSteps, 47);
}

// Three eighths, a run of twelve 192nd notes, then four eighths; the tempo
// doubles exactly where the run ends (position 7).
TEST(StepPositions, TempoChangeRightAfterA192ndRunAppliesOnTime) {
  const std::string steps = "222`" + Repeat("8", 12) + "'8888";
  struct Case {
    const char* name;
    StatisticsTempo tempo;
    double expectedMs;
  } cases[] = {
      {"change at 7", {{{7, 240}}, {}, {}}, Ms(7, 120) + Ms(8, 240)},
      {"change at 7 and back at 11", {{{7, 240}, {11, 120}}, {}, {}}, Ms(7, 120) + Ms(4, 240) + Ms(4, 120)},
      {"stop at 6.5", {{{7, 240}}, {{6.5, 300}}, {}}, Ms(7, 120) + 300 + Ms(8, 240)},
  };
  for (const Case& c : cases) {
    ChartStatistics s = AnalyseSteps(steps, false, 120, c.tempo);
    EXPECT_EQ(s.songLengthMs, static_cast<std::int32_t>(c.expectedMs)) << c.name;
    EXPECT_EQ(s.arrows, 3 + 12 + 4) << c.name;
    EXPECT_DOUBLE_EQ(s.radar[0], s.arrows * 0.15625 * 90000.0 / s.songLengthMs) << c.name;
  }
}

}  // namespace
}  // namespace kv
