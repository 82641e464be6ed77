#pragma once
// The two players' setups, one record each for the whole run.
#include <array>

#include "gameplay/player_setup.h"

namespace kv {

std::array<PlayerSetup, 2>& GamePlayers();

// The reset before the song search and before every title menu: player
// numbers, nobody joined, 4 panels, the two-player lane positions, the
// default difficulty, style SINGLE, no modifiers, no extra stage, no profile.
// Other fields are left as they are.
void ResetPlayerSetups(std::array<PlayerSetup, 2>& players, int defaultDifficulty);

}  // namespace kv
