// The read-out of a player's press offsets: mean, spread (the population
// standard deviation) and the words the results screen shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/press_offsets.h"

namespace kv {
namespace {

// Feeds lists of press offsets in milliseconds, late ones positive, into a tally and checks both
// the numbers and the words made from them. Each case goes through Gather, which adds the presses
// one at a time as play would.
struct OffsetCase {
  const char* name;
  std::vector<double> offsets;
  double mean;
  double spread;
  const char* meanText;
  const char* spreadText;
};

PressOffsets Gather(const std::vector<double>& offsets) {
  PressOffsets tally;
  for (double o : offsets) tally.Add(o);
  return tally;
}

TEST(PressOffsets, MeanSpreadAndWords) {
  // The words follow the rounded mean: 0.27 reads as on time, and 12.5 rounds away from zero to
  // 13. The mixed case has squared deviations summing to 32, and 32 / 8 gives a spread of 2;
  // dividing by 7 would fail.
  const OffsetCase cases[] = {
      {"no presses", {}, 0.0, 0.0, "", ""},
      {"one late press", {8.0}, 8.0, 0.0, "late 8 ms", "spread (SD) 0 ms"},
      {"one early press", {-12.0}, -12.0, 0.0, "early 12 ms", "spread (SD) 0 ms"},
      {"steady late", {30.0, 30.0, 30.0, 30.0}, 30.0, 0.0, "late 30 ms", "spread (SD) 0 ms"},
      {"even around zero", {-10.0, 10.0}, 0.0, 10.0, "on time", "spread (SD) 10 ms"},
      {"early with spread", {-20.0, -10.0, -30.0, -20.0}, -20.0, 7.0710678, "early 20 ms", "spread (SD) 7 ms"},
      {"mean rounds to zero", {0.4, -0.2, 0.6}, 0.2666667, 0.3399346, "on time", "spread (SD) 0 ms"},
      {"mean rounds away", {12.5, 12.5}, 12.5, 0.0, "late 13 ms", "spread (SD) 0 ms"},
      {"mixed", {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}, 5.0, 2.0, "late 5 ms", "spread (SD) 2 ms"},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PressOffsets tally = Gather(c.offsets);
    EXPECT_EQ(tally.count, static_cast<int>(c.offsets.size()));
    // With no presses both figures must be 0, not the result of dividing by a zero count.
    EXPECT_NEAR(tally.Mean(), c.mean, 1e-6);
    EXPECT_NEAR(tally.StandardDeviation(), c.spread, 1e-6);
    EXPECT_EQ(MeanOffsetText(tally), c.meanText);
    EXPECT_EQ(SpreadText(tally), c.spreadText);
  }
}

TEST(PressOffsets, MergedStagesReadAsOneList) {
  const std::vector<double> first = {-5.0, 15.0, 3.0};
  const std::vector<double> second = {40.0, -2.0};
  PressOffsets merged = Gather(first);
  // The two parts have different means, 4.33 and 19, so averaging their means or spreads would
  // miss the whole list's mean of 10.2.
  merged.Merge(Gather(second));
  const PressOffsets whole = Gather({-5.0, 15.0, 3.0, 40.0, -2.0});
  EXPECT_EQ(merged.count, 5);
  EXPECT_NEAR(merged.Mean(), whole.Mean(), 1e-9);
  EXPECT_NEAR(merged.StandardDeviation(), whole.StandardDeviation(), 1e-9);
  PressOffsets none;
  none.Merge(PressOffsets{});
  EXPECT_EQ(MeanOffsetText(none), "");
}

}  // namespace
}  // namespace kv
