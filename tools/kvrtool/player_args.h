#pragma once
// The two player records kvrtool chart and kvrtool play load a chart into:
// player 1 (and player 2 for COUPLE, played as BATTLE) in the named style
// (0 SINGLE, 1 DOUBLE, 2 COUPLE, 3 SOLO) at the given difficulty.
#include <cstdint>
#include <string>

#include "gameplay/player_play.h"
#include "library/chart_index.h"

namespace kvrtool {

inline void SetUpPlayers(kv::PlayerPlay (&players)[2], int style, const std::string& styleWord, int difficulty) {
  const bool couple = style == 2;
  for (int i = 0; i < 2; ++i) {
    kv::PlayerPlay& p = players[i];
    p.playerNumber = static_cast<std::uint8_t>(i + 1);
    p.joined = (i == 0 || couple) ? 1 : 0;
    p.panels = static_cast<std::uint8_t>(style >= 0 && style < kv::kStyleCount ? kv::kStylePanels[style] : 4);
    p.styleName = couple ? "BATTLE" : styleWord;
    p.difficulty = difficulty;
    p.laneBaseX = i == 0 ? 15 : 335;
  }
}

}  // namespace kvrtool
