/*
 * Puts both player records back to their starting values, giving each its own lanes: 15 to 289 for
 * the first and 351 to 625 for the second, both 274 wide.
 */
#include "app/players.h"

namespace kv {

void ResetPlayerChoices(std::array<PlayerChoice, 2>& players, int defaultDifficulty) {
  struct Lanes {
    int centre, left, right;
  };
  constexpr Lanes kLanes[2] = {{150, 15, 289}, {486, 351, 625}};
  for (int i = 0; i < 2; ++i) {
    PlayerChoice& p = players[i];
    p.playerNumber = static_cast<std::uint8_t>(i + 1);
    p.joined = 0;
    p.panels = 4;
    p.laneCentreX = kLanes[i].centre;
    p.laneBaseX = kLanes[i].left;
    p.laneRightX = kLanes[i].right;
    p.difficulty = defaultDifficulty;
    p.styleName = "SINGLE";
    p.modifiers.fill(0);
    p.extraStageFlag = 0;
    p.profileIndex = -1;
  }
}

}  // namespace kv
