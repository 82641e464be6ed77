// The mine words the stage writes into a player's StageResult: the mines of
// the chart in play and those hit, replaced at each normal stage, added up
// over a course, cleared where the counts are.
#include "gameplay/stage_result_fill.h"

#include <gtest/gtest.h>

#include "gameplay/player_play.h"
#include "gameplay/stage_result.h"

namespace kv {
namespace {

Note Mine(std::uint8_t kind = kTap) {
  Note n;
  n.kind = kind;
  n.special = kNoteMine;
  return n;
}

Note Tap(std::uint8_t special = kNoteOrdinary) {
  Note n;
  n.special = special;
  return n;
}

TEST(StageResultFill, MinesOfTheChartAndMinesHit) {
  struct Case {
    const char* name;
    bool course;
    int stage;
    std::vector<Note> notes;
    int minesHit;
    int chartMinesBefore, minesHitBefore;  // the words as the last stage left them
    int chartMines, hit;                   // after the fill
  };
  const Case cases[] = {
      {"a chart without mines", false, 1, {Tap(), Tap(kNoteFake)}, 0, 0, 0, 0, 0},
      {"mines, one hit", false, 1, {Mine(), Tap(), Mine(), Mine(kGone)}, 1, 0, 0, 3, 1},
      {"a warp's mines are not in play", false, 1, {Mine(kRemoved), Mine(), Tap()}, 0, 0, 0, 1, 0},
      {"a normal stage replaces the last stage's", false, 2, {Mine()}, 1, 7, 5, 1, 1},
      {"a course adds the song's to the songs before", true, 2, {Mine(), Mine()}, 2, 7, 5, 9, 7},
      {"a course song without mines keeps the sum", true, 3, {Tap()}, 0, 7, 5, 7, 5},
  };
  for (const Case& c : cases) {
    PlayerPlay p;
    p.playerState = 1;
    p.chart.notes = c.notes;
    p.minesHit = c.minesHit;
    StageResult r;
    r.ChartMines() = c.chartMinesBefore;
    r.MinesHit() = c.minesHitBefore;
    StageResultRules rules;
    rules.course = c.course;
    rules.stage = c.stage;
    FillStageResult(p, r, rules);
    EXPECT_EQ(r.ChartMines(), c.chartMines) << c.name;
    EXPECT_EQ(r.MinesHit(), c.hit) << c.name;
  }
}

TEST(StageResultFill, ClearingTheCountsClearsTheMines) {
  StageResult r;
  r.ChartMines() = 12;
  r.MinesHit() = 4;
  r.SongIndex() = 3;
  ClearStageResultCounts(r);
  EXPECT_EQ(r.ChartMines(), 0);
  EXPECT_EQ(r.MinesHit(), 0);
  EXPECT_EQ(r.SongIndex(), 3);  // only the counts go
}

TEST(StageResultFill, PressOffsetsReplacedAtEachStageAddedOverACourse) {
  struct Case {
    const char* name;
    bool course;
    std::vector<double> before;  // the result's presses as the last stage left them
    std::vector<double> stage;   // this stage's presses
    int count;
    double mean;
  };
  const Case cases[] = {
      {"a normal stage's own presses", false, {}, {10.0, 20.0}, 2, 15.0},
      {"a normal stage replaces the last stage's", false, {-50.0, -50.0}, {6.0}, 1, 6.0},
      {"a course adds the song's to the songs before", true, {-30.0}, {10.0, 20.0}, 3, 0.0},
      {"a course song without presses keeps the sum", true, {-8.0, -4.0}, {}, 2, -6.0},
  };
  for (const Case& c : cases) {
    PlayerPlay p;
    for (double o : c.stage) p.pressOffsets.Add(o);
    StageResult r;
    for (double o : c.before) r.pressOffsets.Add(o);
    StageResultRules rules;
    rules.course = c.course;
    rules.stage = 2;
    FillStageResult(p, r, rules);
    EXPECT_EQ(r.pressOffsets.count, c.count) << c.name;
    EXPECT_NEAR(r.pressOffsets.Mean(), c.mean, 1e-9) << c.name;
  }
  StageResult cleared;
  cleared.pressOffsets.Add(12.0);
  ClearStageResultCounts(cleared);
  EXPECT_EQ(cleared.pressOffsets.count, 0);
}

}  // namespace
}  // namespace kv
