// Steps types, difficulty words, columns and which chart takes which place.
#include "library/sm_charts.h"

#include <gtest/gtest.h>

#include <string>

#include "library/chart_index.h"
#include "library/sm_song.h"

namespace kv {
namespace {

TEST(SmCharts, StepsTypesAndTheirColumns) {
  struct Case {
    const char* type;
    int style, columns;
  };
  const Case cases[] = {{"dance-single", 0, 4}, {"DANCE-DOUBLE", 1, 8}, {"dance-couple", 2, 8},
                        {"dance-solo", 3, 6},   {"pump-single", -1, 0}, {"", -1, 0}};
  // The steps type is matched without regard to case. An unknown one gives style -1, which
  // SmStyleColumns must accept and answer with 0 columns.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(SmStyle(c.type), c.style);
    EXPECT_EQ(SmStyleColumns(c.style), c.columns);
  }
}

TEST(SmCharts, FileColumnsToTheGamesColumns) {
  // Game columns: 0 Left, 1 Down, 2 Up, 3 Right, 4 Up-Left, 5 Up-Right, 6..9 the second pad.
  const int solo[6] = {0, 4, 1, 2, 5, 3};
  // The file lists solo columns from left to right, so its second column is Up-Left, game column
  // 4, and its last is Right, game column 3.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(SmGameColumn(3, i), solo[i]) << i;
  // Double play skips the two solo columns 4 and 5, so the second pad's first column moves from 4
  // in the file to 6 in the game.
  const int pads[8] = {0, 1, 2, 3, 6, 7, 8, 9};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SmGameColumn(1, i), pads[i]) << i;
  // A column past the style's own count gives -1: single play ends at 3 and solo at 5.
  EXPECT_EQ(SmGameColumn(0, 4), -1);
  EXPECT_EQ(SmGameColumn(3, 6), -1);
}

TEST(SmCharts, DifficultyWords) {
  struct Case {
    const char* word;
    int difficulty;
  };
  // Several words share one difficulty, and case does not matter. Beginner and Edit get values of
  // their own because their place depends on which other charts the song has.
  const Case cases[] = {{"Beginner", kSmBeginner}, {"Easy", 0},   {"basic", 0},      {"LIGHT", 0},
                        {"Medium", 1},             {"another", 1}, {"Trick", 1},     {"standard", 1},
                        {"Hard", 2},               {"maniac", 2},  {"Heavy", 2},     {"SSR", 2},
                        {"Challenge", 3},          {"smaniac", 3}, {"Expert", 3},    {"Oni", 3},
                        {"Edit", kSmEdit},         {"Insane", -1}, {"", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(SmDifficulty(c.word), c.difficulty);
  }
}

// The charts keep the order of the list, and the slots expected below are given in that same
// order.
SmSong SongWith(const std::vector<std::pair<const char*, const char*>>& charts) {
  SmSong song;
  for (const auto& [type, difficulty] : charts) {
    SmChart chart;
    chart.stepsType = type;
    chart.difficulty = difficulty;
    song.charts.push_back(chart);
  }
  return song;
}

TEST(SmCharts, EachChartFindsItsPlace) {
  // There is one slot per chart, -1 for a chart left out, and a note for each of those.
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> charts;
    std::vector<int> slots;
    std::size_t notes;
  };
  const int singleBasic = ChartIndex(0, 0), singleManiac = ChartIndex(0, 2), singleSManiac = ChartIndex(0, 3);
  // File order does not settle the places of Beginner and Edit. Edit is listed before Challenge,
  // yet Challenge gets difficulty 3 and Edit the 2 below it; Beginner gives up BASIC to an Easy
  // that comes after it. Between two equal words the first one wins.
  const Case cases[] = {
      {"plain", {{"dance-single", "Easy"}, {"dance-single", "Hard"}}, {singleBasic, singleManiac}, 0},
      {"beginner takes a free BASIC", {{"dance-single", "Beginner"}, {"dance-single", "Hard"}}, {singleBasic, singleManiac}, 0},
      {"beginner gives way to Easy", {{"dance-single", "Beginner"}, {"dance-single", "Easy"}}, {-1, singleBasic}, 1},
      {"a second Hard is left out", {{"dance-single", "Hard"}, {"dance-single", "Hard"}}, {singleManiac, -1}, 1},
      {"edit takes the hardest free place", {{"dance-single", "Edit"}, {"dance-single", "Challenge"}}, {singleManiac, singleSManiac}, 0},
      {"SOLO has no SMANIAC", {{"dance-solo", "Challenge"}}, {-1}, 1},
      {"unknown steps type", {{"pump-single", "Hard"}}, {-1}, 1},
      {"unknown word", {{"dance-single", "Insane"}}, {-1}, 1},
      {"double", {{"dance-double", "Medium"}}, {ChartIndex(1, 1)}, 0},
      {"couple", {{"dance-couple", "Easy"}}, {ChartIndex(2, 0)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> notes;
    EXPECT_EQ(AssignSmChartSlots(SongWith(c.charts), notes), c.slots);
    EXPECT_EQ(notes.size(), c.notes);
  }
}

}  // namespace
}  // namespace kv
