#pragma once
// The two players' choices, one record each for the whole run (what a stage
// plays of them is the stage's own, gameplay/player_play.h).
#include <array>

#include "gameplay/player_choice.h"

namespace kv {

// The reset before the song search and before every title menu: player
// numbers, nobody joined, 4 panels, the two-player lane positions, the
// default difficulty, style SINGLE, no modifiers, no extra stage, no profile.
// Other fields are left as they are.
void ResetPlayerChoices(std::array<PlayerChoice, 2>& players, int defaultDifficulty);

}  // namespace kv
