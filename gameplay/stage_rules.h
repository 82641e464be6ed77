#pragma once
// The stage's rules, one frame at a time, drawing nothing: timing, the sync
// and restart keys, input, judgement, freezes completing and notes leaving
// (playfield_rules.h), life, score, announcements and the end conditions.
// The game, kvrtool play and the tests all run these same rules; only the
// game adds a view that draws the result.
#include <cstdint>

#include "gameplay/stage_play.h"

namespace kv {

// Players, timing model, judgement rules and life table at the stage start
// (after the charts are loaded into play.tempo and the players): the
// arrow set, combo colours and what the last stage left (play.carry) come
// with the play, nothing is read from elsewhere.
void SetUpStagePlayers(StagePlay& play);

// One frame of rules at stage clock `now`. Returns false when a test-play
// restart key ended the stage before anything else happened: that frame
// is neither drawn nor presented.
bool RunStageRules(StagePlay& play, const StageDevices& devices, std::uint32_t now);

}  // namespace kv
