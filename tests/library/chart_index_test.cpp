// Where each chart's feet rating sits: the chart-line order and the game's
// play styles and difficulty numbers must name the same 14 slots.
#include "library/chart_index.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace kv {
namespace {

// Follows a panel count and difficulty through FeetIndex to a slot, and from the slot to the start
// of its chart line. DOUBLE begins at slot 4 and MANIAC lies two further on, which gives 6.
TEST(ChartIndex, PlayerChartsAndTheirSlots) {
  struct Case {
    int panels;
    int difficulty;
    int index;     // -1: the style has no such chart
    const char* prefix;
  };
  // SOLO has no SMANIAC: counting on from its base would give 11 + 3 = 14, one past the last slot,
  // so -1 is expected. Battle difficulties 4 to 6 lead to slots 8 to 10 whatever the panel count.
  const Case cases[] = {
      {4, kBasic, 0, "SINGLE:BASIC:"},       {4, kAnother, 1, "SINGLE:ANOTHER:"},
      {4, kManiac, 2, "SINGLE:MANIAC:"},     {4, kSManiac, 3, "SINGLE:SMANIAC:"},
      {8, kBasic, 4, "DOUBLE:BASIC:"},       {8, kAnother, 5, "DOUBLE:ANOTHER:"},
      {8, kManiac, 6, "DOUBLE:MANIAC:"},     {8, kSManiac, 7, "DOUBLE:SMANIAC:"},
      {6, kBasic, 11, "SOLO:BASIC:"},        {6, kAnother, 12, "SOLO:ANOTHER:"},
      {6, kManiac, 13, "SOLO:MANIAC:"},      {6, kSManiac, -1, ""},
      // Song select's battle numbers reach the COUPLE charts from any style.
      {4, 4, 8, "COUPLE:BASIC:"},            {4, 5, 9, "COUPLE:ANOTHER:"},
      {8, 6, 10, "COUPLE:MANIAC:"},          {6, 5, 9, "COUPLE:ANOTHER:"},
      {4, -1, -1, ""},                       {4, -2, -1, ""},
      {4, 7, -1, ""},                        {8, 7, -1, ""},
      // Any other panel count is played as SINGLE.
      {5, kManiac, 2, "SINGLE:MANIAC:"},
  };
  for (const Case& c : cases) {
    const int index = FeetIndex(c.panels, c.difficulty);
    EXPECT_EQ(index, c.index) << c.panels << " panels, difficulty " << c.difficulty;
    // Also run for index -1, where the prefix must be empty.
    EXPECT_EQ(ChartPrefix(index), c.prefix) << c.panels << " panels, difficulty " << c.difficulty;
  }
}

// Two style numberings meet here and must not be mixed: play styles index the kPlayStyle tables,
// while the result of StyleFromWord indexes kStylePanels. SOLO starts at 11 because DOUBLE's four
// charts and COUPLE's three come between it and SINGLE.
TEST(ChartIndex, StylesOfPanelsAndNames) {
  struct Case {
    int panels;
    const char* name;
    int style;
    int base;
    int difficulties;
  };
  const Case cases[] = {
      {4, "SINGLE", kPlaySingle, 0, 4},
      {8, "DOUBLE", kPlayDouble, 4, 4},
      {6, "SOLO", kPlaySolo, 11, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlayStyleOfPanels(c.panels), c.style) << c.name;
    EXPECT_EQ(PlayStyleFromName(c.name), c.style) << c.name;
    EXPECT_EQ(kPlayStylePanels[c.style], c.panels) << c.name;
    EXPECT_STREQ(kPlayStyleNames[c.style], c.name);
    EXPECT_EQ(StyleBase(c.panels), c.base) << c.name;
    EXPECT_EQ(kPlayStyleDifficulties[c.style], c.difficulties) << c.name;
    // The base is the chart-line style's BASIC chart.
    EXPECT_EQ(ChartIndex(StyleFromWord(c.name), 0), c.base) << c.name;
    EXPECT_EQ(kStylePanels[StyleFromWord(c.name)], c.panels) << c.name;
  }
  // COUPLE is a chart-line style but not a play style, so as a play style name it falls back to
  // SINGLE, as does the unknown BATTLE.
  EXPECT_EQ(PlayStyleFromName("COUPLE"), kPlaySingle);
  EXPECT_EQ(PlayStyleFromName("BATTLE"), kPlaySingle);
  EXPECT_EQ(kStylePanels[StyleFromWord("COUPLE")], 4);
}

TEST(ChartIndex, BattleChartsAreTheCoupleCharts) {
  // Three routes must agree: chart 1 is slot 9 by battle number, by COUPLE chart and by difficulty
  // 5.
  for (int chart = 0; chart < kBattleCharts; ++chart) {
    EXPECT_EQ(BattleFeetIndex(chart), ChartIndex(StyleFromWord("COUPLE"), chart)) << chart;
    EXPECT_EQ(BattleFeetIndex(chart), FeetIndex(4, kFirstBattleDifficulty + chart)) << chart;
  }
  // Without a range check, 3 would run on into slot 11, SOLO's BASIC, and -1 back into slot 7,
  // DOUBLE's SMANIAC.
  for (int chart : {-1, 3, 4}) EXPECT_EQ(BattleFeetIndex(chart), -1) << chart;
}

TEST(ChartIndex, DifficultyNamesBothWays) {
  struct Case {
    int difficulty;
    const char* name;
  };
  const Case cases[] = {{kBasic, "BASIC"}, {kAnother, "ANOTHER"}, {kManiac, "MANIAC"}, {kSManiac, "SMANIAC"},
                        {4, "BASIC"},      {5, "ANOTHER"},      {6, "MANIAC"},      {-1, ""},
                        {7, ""}};
  for (const Case& c : cases) {
    EXPECT_STREQ(DifficultyName(c.difficulty), c.name) << c.difficulty;
    // Battle numbers share their words with the ordinary difficulties, so BASIC stands for both 0
    // and 4 and converts back only to kBasic. The round trip is therefore limited to the ordinary
    // range.
    if (c.difficulty >= 0 && c.difficulty < kDifficultyCount) {
      EXPECT_EQ(DifficultyFromWord(c.name), c.difficulty);
    }
  }
  EXPECT_EQ(DifficultyFromWord("TRICK"), -1);
}

TEST(ChartIndex, EverySlotIsReachedOnce) {
  std::set<int> reached;
  for (int style = 0; style < kPlayStyleCount; ++style) {
    for (int d = 0; d < kPlayStyleDifficulties[style]; ++d) {
      // The second member of insert's result is false when the slot was already in the set, which
      // catches two charts sharing one rating.
      EXPECT_TRUE(reached.insert(FeetIndex(kPlayStylePanels[style], d)).second) << style << "/" << d;
    }
  }
  for (int chart = 0; chart < kBattleCharts; ++chart) EXPECT_TRUE(reached.insert(BattleFeetIndex(chart)).second);
  // The styles give 4 + 4 + 3 slots and battle 3 more, 14 in all. That many distinct values with 0
  // as the lowest and 13 as the highest leave no gap.
  EXPECT_EQ(reached.size(), static_cast<std::size_t>(kChartCount));
  EXPECT_EQ(*reached.begin(), 0);
  EXPECT_EQ(*reached.rbegin(), kChartCount - 1);
}

}  // namespace
}  // namespace kv
