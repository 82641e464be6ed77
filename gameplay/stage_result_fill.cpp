/*
 * Turns a player's play state into result words when a stage ends. A normal stage overwrites the
 * words, while a course adds its counts and mines to what earlier songs left and keeps the larger
 * combo. The clear therefore has to run before a course's first fill, and not between its songs.
 */
#include "gameplay/stage_result_fill.h"

#include <algorithm>

#include "gameplay/player_play.h"
#include "gameplay/score.h"
#include "gameplay/stage_result.h"

namespace kv {

void ClearStageResultCounts(StageResult& result) {
  for (int i = 0; i <= 5; ++i) result.words[static_cast<std::size_t>(i)] = 0;
  result.MaxCombo() = 0;
  result.MinesHit() = 0;
  result.ChartMines() = 0;
  result.pressOffsets = {};
}

namespace {

// The mines in play: those a warp jumps over are not.
std::int32_t MinesOf(const Chart& chart) {
  std::int32_t mines = 0;
  for (const Note& n : chart.notes) mines += n.special == kNoteMine && n.kind != kRemoved ? 1 : 0;
  return mines;
}

}  // namespace

void FillStageResult(PlayerPlay& p, StageResult& r, const StageResultRules& rules) {
  for (int i = 0; i <= 5; ++i) {
    std::int32_t& word = r.words[static_cast<std::size_t>(i)];
    // With 40 in the word and 25 in this song, a course stores 65 and a normal stage 25.
    word = rules.course ? word + p.counts[static_cast<std::size_t>(i)] : p.counts[static_cast<std::size_t>(i)];
  }
  r.MaxCombo() = rules.course ? std::max(r.MaxCombo(), p.maxCombo) : p.maxCombo;
  r.MinesHit() = rules.course ? r.MinesHit() + p.minesHit : p.minesHit;
  if (!rules.course) r.pressOffsets = {};
  r.pressOffsets.Merge(p.pressOffsets);
  r.ChartMines() = rules.course ? r.ChartMines() + MinesOf(p.chart) : MinesOf(p.chart);
  r.LifeLeft() = p.playerState == 1 ? p.life : 0;
  const double score = RoundedScore(p.scoreText, rules.course ? 0 : p.footRating);
  // Added before the running total is read from it below; a second fill of the same stage would
  // add the score twice.
  p.totalScore += score;
  r.SetScore(score);
  r.DancePoints() = p.dancePoints;
  if (!rules.course) {
    r.JumpsCompleted() = p.perfectJumpExtra;
    r.SetRunningTotal(p.totalScore);
    r.MaxDancePoints() = p.chart.maxDancePoints;
    r.ChartFreezes() = p.chart.freezeCount;
    r.ChartJumps() = p.chart.extraJumpArrows;
    return;
  }
  r.SetRunningTotal(rules.livesCourse ? p.totalScore : score);
  if (rules.livesCourse) r.CourseTimeSurvived() = p.courseTimeSurvived;
  if (rules.livesCourse && !rules.repeatingCourse) {
    r.MaxDancePoints() = rules.courseDancePoints;
  } else {
    // Songs with maxima of 300 and 250 give 550 at stage 2. Stage 1 overwrites, so the clear
    // leaves this word alone.
    r.MaxDancePoints() = rules.stage <= 1 ? p.chart.maxDancePoints : r.MaxDancePoints() + p.chart.maxDancePoints;
  }
}

}  // namespace kv
