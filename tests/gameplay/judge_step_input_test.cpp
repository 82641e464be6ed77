// Reading the step panels: new presses, held panels, focus, DOUBLE and SOLO.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "gameplay/step_input.h"

namespace kv {
namespace {

// Runs ReadStepInput on a hand-set key table and checks what it leaves in PlayerPlay: the set of
// new presses, the held columns, the receptor press times and the press ages. The key source
// answers from plain members, so a test changes a key or the focus and reads again with a later
// clock to play the next frame. State carries over between those calls, so the order of frames
// matters. The later tests also feed PressStamps between frames, which lets a press take the time
// it was sampled instead of the frame's.
class Keys final : public StepInputSource {
 public:
  bool HasFocus() const override { return focus; }
  bool IsDown(int player, Control control) const override { return down[player][control]; }
  bool focus = true;
  bool down[2][kControlsPerPlayer] = {};
};

TEST(JudgeStepInput, NewPressesHeldPanelsAndReleases) {
  PlayerPlay p;
  Keys keys;
  keys.down[0][kLeft] = keys.down[0][kUp] = true;
  keys.down[1][kRight] = true;  // the other player's keys do nothing in SINGLE
  EXPECT_EQ(ReadStepInput(p, keys, 100), 2);
  // Bits and columns are ordered differently: Left is bit 0x4 but column 0, Up is bit 0x1 but
  // column 2.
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
  PlayerPlay p;
  Keys keys;
  keys.focus = false;
  keys.down[0][kDown] = true;
  EXPECT_EQ(ReadStepInput(p, keys, 0), 0);
  keys.focus = true;
  // Down has been held since the focus was away, yet the first focused frame reports nothing and
  // leaves held at 0; the frame at 32 then sees it as a new press.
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
    PlayerPlay p;
    p.panels = static_cast<std::uint8_t>(c.panels);
    p.playerNumber = static_cast<std::uint8_t>(c.playerNumber);
    Keys keys;
    keys.down[c.keyPlayer][c.control] = true;
    ReadStepInput(p, keys, 10);
    EXPECT_EQ(p.pressedSet, c.bit) << c.panels << " " << c.control;
    // Column -1 marks a key with no panel in this style; cast to size_t it would index far past
    // the arrays, so only the empty bit set is checked.
    if (c.column >= 0) {
      EXPECT_EQ(p.held[static_cast<std::size_t>(c.column)], 1);
      EXPECT_EQ(ColumnBit(c.column), c.bit);
      EXPECT_EQ(p.receptors[static_cast<std::size_t>(ReceptorOfColumn(c.column))].pressTime, 10);
    }
  }
}

TEST(JudgeStepInput, StampedPressesTakeTheirMoment) {
  // Samples between two frames (clock, Left down?), then the frame at 200.
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint32_t, bool>> samples;
    bool downAtFrame;
    int presses;
    std::int32_t pressTime;  // receptor press time when pressed
  };
  const Case cases[] = {
      {"pressed at 187 and held", {{185, false}, {186, false}, {187, true}, {188, true}}, true, 1, 187},
      {"a tap already up again", {{190, true}, {191, true}, {192, false}}, false, 1, 190},
      {"first of two taps counts", {{181, true}, {182, false}, {195, true}}, true, 1, 181},
      {"seen only by the frame", {{198, false}, {199, false}}, true, 1, 200},
      {"never down", {{190, false}}, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPlay p;
    Keys keys;
    PressStamps stamps;
    ReadStepInput(p, keys, 180, &stamps);
    for (const auto& [clock, down] : c.samples) {
      keys.down[0][kLeft] = down;
      stamps.Sample(keys, clock);
    }
    // The frame has its own key state, which may differ from the last sample: in the tap case Left
    // is up here, and the press must come from the stamp alone.
    keys.down[0][kLeft] = c.downAtFrame;
    EXPECT_EQ(ReadStepInput(p, keys, 200, &stamps), c.presses);
    if (c.presses == 0) {
      EXPECT_EQ(p.pressedSet, 0);
      continue;
    }
    EXPECT_EQ(p.pressedSet, 0x4);
    EXPECT_EQ(p.receptors[0].pressTime, c.pressTime);
    // A stamp of 187 gives an age of 13 at the frame of 200; a press without a stamp takes the
    // frame's clock and so has age 0.
    EXPECT_EQ(p.pressAge[0], 200 - c.pressTime);
    // A stamp is used once: the next frame sees no new press and no age.
    EXPECT_EQ(ReadStepInput(p, keys, 216, &stamps), 0);
    EXPECT_EQ(p.pressAge[0], 0);
  }
}

TEST(JudgeStepInput, StampsOfTheOtherPadInDouble) {
  PlayerPlay p;
  p.panels = 8;
  Keys keys;
  PressStamps stamps;
  keys.down[1][kUp] = true;  // player 2's Up drives the second pad's Up (column 8)
  stamps.Sample(keys, 93);
  EXPECT_EQ(ReadStepInput(p, keys, 100, &stamps), 1);
  EXPECT_EQ(p.pressedSet, ColumnBit(8));
  EXPECT_EQ(p.pressAge[8], 7);
}

}  // namespace
}  // namespace kv
