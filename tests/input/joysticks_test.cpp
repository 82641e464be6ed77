#include "input/joysticks.h"

#include <gtest/gtest.h>

#include "input_test_support.h"

namespace kv {
namespace {

class JoysticksTest : public kv::testing::InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    auto& states = input_.joysticks.States();
    states.resize(3);
    states[0] = {false, 2, 12, 0, 0, 0xfffu};  // not present: its buttons never count
    states[1] = {true, 0, 32, 0, 0, 0};        // a dance pad without axes
    states[2] = {true, 2, 10, 0, 0, 0};
  }
  static KeyBinding Button(int joystick, int button) {
    KeyBinding binding;
    binding.joystick = joystick;
    binding.button = static_cast<std::int8_t>(button);
    return binding;
  }
};

TEST_F(JoysticksTest, ButtonDownFollowsPresenceCountAndBit) {
  input_.joysticks.States()[1].buttons = (1u << 31) | (1u << 4);
  input_.joysticks.States()[2].buttons = 1u << 9;
  struct Case {
    int joystick, button, down;
  } cases[] = {
      {0, 0, 0}, {0, 3, 0},              // not present
      {1, 4, 1}, {1, 31, 1}, {1, 5, 0},  // bit n is button n, up to 31
      {2, 9, 1}, {2, 10, 0},             // beyond the button count
      {3, 0, 0}, {-1, 4, 0}, {1, -1, 0}, // no such joystick / none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(input_.joysticks.ButtonDown(Button(c.joystick, c.button)), c.down) << c.joystick << ":" << c.button;
  }
}

TEST_F(JoysticksTest, FindTakesTheFirstPresentJoystickAndLowestButton) {
  KeyBinding binding;
  binding.key1 = 30;
  EXPECT_EQ(input_.joysticks.FindButton(binding), 0);
  EXPECT_EQ(binding.joystick, -1);

  input_.joysticks.States()[2].buttons = 1u << 1;
  input_.joysticks.States()[1].buttons = (1u << 7) | (1u << 20);
  ASSERT_EQ(input_.joysticks.FindButton(binding), 1);
  EXPECT_EQ(binding.source, 1);
  EXPECT_EQ(binding.joystick, 1);
  EXPECT_EQ(binding.button, 7);
  EXPECT_EQ(binding.key1, 30);  // keys stay

  input_.joysticks.States()[1].buttons = 0;
  ASSERT_EQ(input_.joysticks.FindButton(binding), 1);
  EXPECT_EQ(binding.joystick, 2);
  EXPECT_EQ(binding.button, 1);
}

// Whatever joysticks the machine has (none under the dummy drivers of a
// build machine): one state per joystick SDL reports, the subsystem on while
// open and off after, and nothing left down once closed. Opening twice starts
// afresh rather than adding a second set.
TEST_F(JoysticksTest, InitTakesEveryJoystickSdlReportsAndCloseForgetsThem) {
  for (int round = 0; round < 2; ++round) {
    const int count = input_.joysticks.Open();
    ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << "round " << round;
    EXPECT_EQ(count, SDL_NumJoysticks()) << "round " << round;
    ASSERT_EQ(input_.joysticks.States().size(), static_cast<std::size_t>(count)) << "round " << round;
    input_.joysticks.Poll();
    EXPECT_EQ(input_.joysticks.States().size(), static_cast<std::size_t>(count));
    for (const JoystickState& state : input_.joysticks.States()) {
      EXPECT_GE(state.buttonCount, 0);
      EXPECT_LE(state.buttonCount, kMaxJoystickButtons);
    }
  }
  input_.joysticks.Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK), 0u);
  EXPECT_TRUE(input_.joysticks.States().empty());
  for (int button = 0; button < 4; ++button) EXPECT_EQ(input_.joysticks.ButtonDown(Button(0, button)), 0) << button;
  KeyBinding binding;
  EXPECT_EQ(input_.joysticks.FindButton(binding), 0);
  EXPECT_EQ(binding.joystick, -1);
}

}  // namespace
}  // namespace kv
