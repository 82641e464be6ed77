// Reading the step panels: new presses, held panels, focus, DOUBLE and SOLO.
#include <gtest/gtest.h>

#include "gameplay/judge.h"
#include "gameplay/player_setup.h"
#include "gameplay/step_input.h"

namespace kv {
namespace {

class Keys final : public StepInputSource {
 public:
  bool HasFocus() const override { return focus; }
  bool IsDown(int player, Control control) const override { return down[player][control]; }
  bool focus = true;
  bool down[2][kControlsPerPlayer] = {};
};

TEST(JudgeStepInput, NewPressesHeldPanelsAndReleases) {
  PlayerSetup p;
  Keys keys;
  keys.down[0][kLeft] = keys.down[0][kUp] = true;
  keys.down[1][kRight] = true;  // the other player's keys do nothing in SINGLE
  EXPECT_EQ(ReadStepInput(p, keys, 100), 2);
  EXPECT_EQ(p.pressedSet, 0x4 | 0x1);
  EXPECT_EQ(p.held[0], 1);
  EXPECT_EQ(p.held[2], 1);
  EXPECT_EQ(p.receptors[0].pressTime, 100);
  EXPECT_EQ(p.receptors[0].flash, 1);
  // Still down: held, not pressed again.
  EXPECT_EQ(ReadStepInput(p, keys, 116), 0);
  EXPECT_EQ(p.pressedSet, 0);
  keys.down[0][kLeft] = false;
  ReadStepInput(p, keys, 132);
  EXPECT_EQ(p.held[0], 0);
  EXPECT_EQ(p.held[2], 1);
  keys.down[0][kLeft] = true;
  ReadStepInput(p, keys, 148);
  EXPECT_EQ(p.pressedSet, 0x4);
  EXPECT_EQ(p.pressCounter, 4);  // three presses and one release
}

TEST(JudgeStepInput, NothingWithoutFocusNorOnTheFirstFrameBack) {
  PlayerSetup p;
  Keys keys;
  keys.focus = false;
  keys.down[0][kDown] = true;
  EXPECT_EQ(ReadStepInput(p, keys, 0), 0);
  keys.focus = true;
  EXPECT_EQ(ReadStepInput(p, keys, 16), 0);
  EXPECT_EQ(p.held[1], 0);
  EXPECT_EQ(ReadStepInput(p, keys, 32), 1);
  EXPECT_EQ(p.pressedSet, 0x2);
}

TEST(JudgeStepInput, DoubleAndSoloPanels) {
  struct Case {
    int panels, playerNumber, keyPlayer;
    Control control;
    std::uint16_t bit;
    int column;
  } cases[] = {
      {8, 1, 1, kLeft, 0x100, 6},  {8, 1, 1, kDown, 0x80, 7}, {8, 1, 1, kUp, 0x40, 8},
      {8, 1, 1, kRight, 0x200, 9}, {8, 1, 0, kRight, 0x8, 3}, {6, 1, 0, kUpLeft, 0x10, 4},
      {6, 2, 1, kUpRight, 0x20, 5}, {4, 1, 0, kUpLeft, 0, -1},  // no Up-Left outside SOLO
  };
  for (const Case& c : cases) {
    PlayerSetup p;
    p.panels = static_cast<std::uint8_t>(c.panels);
    p.playerNumber = static_cast<std::uint8_t>(c.playerNumber);
    Keys keys;
    keys.down[c.keyPlayer][c.control] = true;
    ReadStepInput(p, keys, 10);
    EXPECT_EQ(p.pressedSet, c.bit) << c.panels << " " << c.control;
    if (c.column >= 0) {
      EXPECT_EQ(p.held[static_cast<std::size_t>(c.column)], 1);
      EXPECT_EQ(ColumnBit(c.column), c.bit);
      EXPECT_EQ(p.receptors[static_cast<std::size_t>(ReceptorOfColumn(c.column))].pressTime, 10);
    }
  }
}

}  // namespace
}  // namespace kv
