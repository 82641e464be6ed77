#pragma once
// The words of a player's StageResult that the stage fills at its end.
#include <cstdint>

namespace kv {

struct PlayerPlay;
struct StageResult;

struct StageResultRules {
  bool course = false;            // a nonstop course
  bool livesCourse = false;       // a course played with lives
  bool repeatingCourse = false;
  int stage = 1;                  // stage number (in a course: songs played, 1 first)
  std::int32_t courseDancePoints = 0;  // the course's dance-point total (lives courses)
};

// Words 0-5 and 8, and the mines, are cleared at every normal stage and the
// first course stage.
void ClearStageResultCounts(StageResult& result);
// Fills the stage's words from the player's play state; the player's total
// score grows by the stage's rounded score.
void FillStageResult(PlayerPlay& player, StageResult& result, const StageResultRules& rules);

}  // namespace kv
