/*
 * Checks how a key binding turns keyboard and joystick state into presses, releases and timed
 * repeats. The tests change the keyboard state directly and write the pad bits by hand, then hand
 * the control reader made-up times, so nothing depends on SDL's event queue or a real clock. Press
 * and release state is kept in the binding, while the repeat clock belongs to the control reader
 * and is shared by its bindings. For that reason each repeat table begins by clearing the clock.
 */
#include "input/controls.h"

#include <gtest/gtest.h>

#include <vector>

#include "input/key_codes.h"
#include "input_test_support.h"

namespace kv {
namespace {

using kv::testing::ApplyKey;

class ControlsTest : public kv::testing::InputTest {
 protected:
  // Holds or lets go of a key, as seen by the next read.
  void Hold(SDLKey symbol, bool held) {
    ApplyKey(input_.keyboard, symbol, held);
    input_.keyboard.Poll();
  }
  // Needs AddPad first, because the joystick index is used unchecked. Button n is bit n: button 2
  // sets 0x4, and letting go clears only that bit.
  void HoldButton(int joystick, int button, bool held) {
    auto& states = input_.joysticks.States();
    if (held) states[joystick].buttons |= 1u << button;
    else states[joystick].buttons &= ~(1u << button);
  }
  // Pads are appended to a list that starts empty, so the first one added is joystick 0.
  void AddPad(int buttonCount) {
    JoystickState pad;
    pad.present = true;
    pad.buttonCount = buttonCount;
    input_.joysticks.States().push_back(pad);
  }
  // The defaults leave a part unset: 0 means no second key, -1 no joystick or button.
  static KeyBinding Binding(int key1, int key2 = 0, int joystick = -1, int button = -1) {
    KeyBinding binding;
    binding.key1 = key1;
    binding.key2 = key2;
    binding.joystick = joystick;
    binding.button = static_cast<std::int8_t>(button);
    return binding;
  }
};

// A negative value cannot clash with a real time in the tables; the loops turn it into 0 before
// the call.
constexpr int kClear = -1;  // step: hand t = 0 to clear the clock

struct RepeatStep {
  int ms;      // kClear, or the time handed in
  bool held;
  int expected;
};

struct RepeatCase {
  const char* name;
  std::vector<RepeatStep> steps;
};

// The limits are exclusive. In the first case the clock starts at 161, so 286 (125 ms later) is
// silent and 287 reports; that report restarts the wait, giving silence at 412 and a report at
// 413. In the third case the time drops from 1000 to 500 and reports at once, and the clock then
// follows the lower time, so 600 is only 100 ms on and stays silent.
TEST_F(ControlsTest, RepeatFollowsHoldOffAndIntervalRules) {
  const RepeatCase cases[] = {
      {"held from the start: silent up to 160 ms, then 125 ms after the clock starts",
       {{kClear, true, 0}, {40, true, 0}, {160, true, 0}, {161, true, 0}, {286, true, 0}, {287, true, 1},
        {300, true, 0}, {412, true, 0}, {413, true, 1}, {539, true, 1}}},
      {"after a release a press reports at once and repeats after more than 125 ms",
       {{kClear, false, 0}, {200, true, 0}, {210, false, 0}, {300, true, 1}, {425, true, 0}, {426, true, 1},
        {551, true, 0}, {552, true, 1}, {560, false, 0}, {570, true, 1}}},
      {"a time below the clock's repeats at once",
       {{kClear, false, 0}, {200, true, 0}, {210, false, 0}, {1000, true, 1}, {500, true, 1}, {600, true, 0}}},
      {"a clear while held keeps the control silent until it is let go",
       {{kClear, false, 0}, {200, true, 0}, {210, false, 0}, {300, true, 1}, {kClear, true, 0}, {400, true, 0},
        {900, true, 0}, {950, false, 0}, {960, true, 1}}},
      {"nothing at or below 160 ms, even armed",
       {{kClear, false, 0}, {200, true, 0}, {210, false, 0}, {100, true, 0}, {160, true, 0}, {161, true, 1}}},
      {"no press, no report",
       {{kClear, false, 0}, {200, false, 0}, {400, false, 0}, {1000, false, 0}}},
  };
  for (const RepeatCase& c : cases) {
    KeyBinding binding = Binding(kKeyReturn);
    // A case may end with the key still down, as the first does, so it is let go before the next
    // one starts.
    Hold(SDLK_RETURN, false);
    int index = 0;
    for (const RepeatStep& step : c.steps) {
      Hold(SDLK_RETURN, step.held);
      const std::uint32_t ms = step.ms == kClear ? 0u : static_cast<std::uint32_t>(step.ms);
      EXPECT_EQ(input_.controls.Repeat(binding, ms), step.expected) << c.name << ", step " << index << " at " << step.ms;
      ++index;
    }
  }
}

// Unlike Repeat, which stays silent for the first press at 200 and only starts its clock,
// PressOrRepeat reports that press at once. Later repeats keep the same spacing: after 200, 325 is
// silent and 326 reports. A press begun at 100 is not lost but reported at 176, the first read
// above 160.
TEST_F(ControlsTest, PressOrRepeatCountsTheFirstTapAfterAClear) {
  const RepeatCase cases[] = {
      {"a tap right after a clear reports at once, once",
       {{kClear, false, 0}, {200, true, 1}, {216, true, 0}, {232, false, 0}, {250, true, 1}, {266, false, 0}}},
      {"a held control then repeats every 125 ms",
       {{kClear, false, 0}, {200, true, 1}, {325, true, 0}, {326, true, 1}, {451, true, 0}, {452, true, 1}}},
      {"nothing at or below 160 ms, then the press counts",
       {{kClear, false, 0}, {100, true, 0}, {160, true, 0}, {176, true, 1}, {192, true, 0}}},
      {"no press, no report", {{kClear, false, 0}, {200, false, 0}, {400, false, 0}}},
  };
  for (const RepeatCase& c : cases) {
    KeyBinding binding = Binding(kKeyReturn);
    Hold(SDLK_RETURN, false);
    int index = 0;
    for (const RepeatStep& step : c.steps) {
      Hold(SDLK_RETURN, step.held);
      const std::uint32_t ms = step.ms == kClear ? 0u : static_cast<std::uint32_t>(step.ms);
      EXPECT_EQ(input_.controls.PressOrRepeat(binding, ms), step.expected) << c.name << ", step " << index << " at " << step.ms;
      ++index;
    }
  }
}

// With a clock of its own, Down's first press at 220 would only start it and return 0.
TEST_F(ControlsTest, RepeatClockIsSharedBetweenBindings) {
  KeyBinding up = Binding(kKeyUp);
  KeyBinding down = Binding(kKeyDown);
  input_.controls.Repeat(up, 0);
  Hold(SDLK_UP, true);
  EXPECT_EQ(input_.controls.Repeat(up, 200), 0);  // starts the clock
  Hold(SDLK_UP, false);
  EXPECT_EQ(input_.controls.Repeat(up, 210), 0);
  // Down was never pressed, yet the clock Up started arms it.
  Hold(SDLK_DOWN, true);
  EXPECT_EQ(input_.controls.Repeat(down, 220), 1);
}

// The latch lives in the binding, so the calls must be made on the same object. Pressed sets it
// and then returns 0 while the key stays down; Released reports once, and only after a reported
// press.
TEST_F(ControlsTest, PressedIsAnEdgeAndReleasedFollowsIt) {
  KeyBinding binding = Binding(kKeySpace);
  EXPECT_EQ(input_.controls.Released(binding), 0);
  Hold(SDLK_SPACE, true);
  EXPECT_EQ(input_.controls.Pressed(binding), 1);
  EXPECT_EQ(binding.latch, 1);
  EXPECT_EQ(input_.controls.Pressed(binding), 0);
  EXPECT_EQ(input_.controls.Released(binding), 0);
  Hold(SDLK_SPACE, false);
  EXPECT_EQ(input_.controls.Released(binding), 1);
  EXPECT_EQ(input_.controls.Released(binding), 0);
  EXPECT_EQ(input_.controls.Pressed(binding), 0);
  Hold(SDLK_SPACE, true);
  EXPECT_EQ(input_.controls.Pressed(binding), 1);
}

TEST_F(ControlsTest, SecondKeyCountsOnlyWhenSet) {
  KeyBinding both = Binding(kKeySpace, kKeyReturn);
  Hold(SDLK_RETURN, true);
  EXPECT_EQ(input_.controls.Pressed(both), 1);
  Hold(SDLK_RETURN, false);
  EXPECT_EQ(input_.controls.Released(both), 1);

  // Zero and negative codes both count as no key, so Return being held must not show through this
  // binding.
  KeyBinding none = Binding(0, -28);
  Hold(SDLK_RETURN, true);
  EXPECT_EQ(input_.controls.Pressed(none), 0);
  EXPECT_EQ(input_.controls.Repeat(none, 1000), 0);
  EXPECT_EQ(input_.controls.Held(none), 0);
}

// The button is still down when Released is called. The release follows the source that made the
// press, here 0 for the keyboard, and not whether some part of the binding is still held.
TEST_F(ControlsTest, KeyAndButtonHeldTogetherIsOnePressFromTheKeyboard) {
  AddPad(8);
  KeyBinding binding = Binding(kKeySpace, 0, 0, 2);
  Hold(SDLK_SPACE, true);
  HoldButton(0, 2, true);
  EXPECT_EQ(input_.controls.Pressed(binding), 1);
  EXPECT_EQ(binding.source, 0);
  EXPECT_EQ(input_.controls.Pressed(binding), 0);
  Hold(SDLK_SPACE, false);
  // The press came from the keyboard: letting go of the key releases it.
  EXPECT_EQ(input_.controls.Released(binding), 1);
}

TEST_F(ControlsTest, ButtonPressIsSourceOneAndReleasesWithTheButton) {
  AddPad(8);
  KeyBinding binding = Binding(kKeySpace, 0, 0, 5);
  HoldButton(0, 5, true);
  EXPECT_EQ(input_.controls.Pressed(binding), 1);
  EXPECT_EQ(binding.source, 1);
  EXPECT_EQ(input_.controls.Released(binding), 0);
  HoldButton(0, 5, false);
  EXPECT_EQ(input_.controls.Released(binding), 1);
}

// All 32 bits are set, so the pad's count alone decides. With 4 buttons the valid numbers are 0 to
// 3: button 4 is refused and button 3 reports.
TEST_F(ControlsTest, ButtonBeyondThePadsCountNeverFires) {
  AddPad(4);
  input_.joysticks.States()[0].buttons = 0xffffffffu;
  KeyBinding binding = Binding(0, 0, 0, 4);
  EXPECT_EQ(input_.controls.Pressed(binding), 0);
  EXPECT_EQ(input_.controls.Repeat(binding, 1000), 0);
  binding.button = 3;
  EXPECT_EQ(input_.controls.Pressed(binding), 1);
}

}  // namespace
}  // namespace kv
