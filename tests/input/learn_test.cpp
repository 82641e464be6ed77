/*
 * Checks how a control is learned from whatever key or joystick button is down, and that the
 * result can be saved and used. The first test asks the keyboard alone; the others go through the
 * menu's LearnControl, which fills in a binding. Keys, buttons or a quit event are put in place
 * before that call, so it has something to act on. The last test takes two learned controls
 * through encoding, decoding and menu reads.
 */
#include <gtest/gtest.h>

#include "common/keymap.h"
#include "input/key_codes.h"
#include "input/menu_input.h"
#include "input_test_support.h"

namespace kv {
namespace {

using kv::testing::ApplyKey;
using kv::testing::PushKey;

class LearnTest : public kv::testing::InputTest {
 protected:
  void Hold(SDLKey symbol) {
    ApplyKey(input_.keyboard, symbol, true);
    input_.keyboard.Poll();
  }
};

// Keys are never let go here, so they pile up: keypad Enter is found while the reserved keys are
// still down, and Escape then wins over an Enter that is still held.
TEST_F(LearnTest, LearnKeyIgnoresReservedKeys) {
  EXPECT_EQ(input_.keyboard.LearnKey(), 0);
  for (SDLKey reserved : {SDLK_F1, SDLK_F10, SDLK_F11, SDLK_F12, SDLK_KP_DIVIDE, SDLK_PAUSE, SDLK_LSHIFT, SDLK_RALT}) {
    Hold(reserved);
  }
  EXPECT_EQ(input_.keyboard.LearnKey(), 0) << "only reserved or untranslated keys are down";
  Hold(SDLK_KP_ENTER);
  EXPECT_EQ(input_.keyboard.LearnKey(), kKeyKeypadEnter);
  Hold(SDLK_ESCAPE);
  EXPECT_EQ(input_.keyboard.LearnKey(), kKeyEscape) << "lowest code first";
}

// F5 is queued first but passed over. Only source, key1 and button change; the joystick number may
// stay, because a button of -1 never reads as down.
TEST_F(LearnTest, LearnControlStoresAKeyAndDropsTheButton) {
  KeyBinding binding;
  binding.source = 1;
  binding.key1 = 17;
  binding.key2 = 31;
  binding.joystick = 2;
  binding.button = 6;
  PushKey(SDLK_F5, true);
  PushKey(SDLK_KP_ENTER, true);
  ASSERT_EQ(input_.menu.LearnControl(binding), 1);
  EXPECT_EQ(binding.source, 0);
  EXPECT_EQ(binding.key1, kKeyKeypadEnter);
  EXPECT_EQ(binding.key2, 31);
  EXPECT_EQ(binding.joystick, 2);
  EXPECT_EQ(binding.button, -1);
}

TEST_F(LearnTest, LearnControlTakesAJoystickButtonWhenNoKeyIsDown) {
  JoystickState pad;
  pad.present = true;
  pad.buttonCount = 16;
  pad.buttons = 1u << 11;
  // An empty entry takes index 0, so the learned joystick number must come from the pad's place in
  // the list, which is 1.
  input_.joysticks.States() = {JoystickState{}, pad};
  KeyBinding binding;
  binding.key1 = 57;
  ASSERT_EQ(input_.menu.LearnControl(binding), 1);
  EXPECT_EQ(binding.source, 1);
  EXPECT_EQ(binding.joystick, 1);
  EXPECT_EQ(binding.button, 11);
  EXPECT_EQ(binding.key1, 57);
}

// Returning 0 leaves the binding's key as it was.
TEST_F(LearnTest, LearnControlGivesUpWhenTheWindowCloses) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 0);
  KeyBinding binding;
  EXPECT_EQ(input_.menu.LearnControl(binding), 0);
  EXPECT_EQ(binding.key1, 0);
  events_.ClearWindowQuitRequest();
}

TEST_F(LearnTest, LearnedBindingsSurviveTheKeyMapFileAndStillRead) {
  KeyMap map = DefaultKeyMap();
  PushKey(SDLK_KP_ENTER, true);
  ASSERT_EQ(input_.menu.LearnControl(map.For(1, kStart)), 1);
  // Enter must be up before the next learn, since a button is taken only when no key is down.
  PushKey(SDLK_KP_ENTER, false);
  input_.keyboard.Poll();
  JoystickState pad;
  pad.present = true;
  pad.buttonCount = 12;
  pad.buttons = 1u << 3;
  input_.joysticks.States() = {pad};
  ASSERT_EQ(input_.menu.LearnControl(map.For(0, kUp)), 1);
  // Let go of the button, so that the reads below see it pressed only when its bit is set again.
  input_.joysticks.States()[0].buttons = 0;

  KeyMap loaded = DecodeKeyMap(EncodeKeyMap(map));
  for (std::size_t i = 0; i < kKeyMapBindings; ++i) {
    const KeyBinding& a = map.bindings[i];
    const KeyBinding& b = loaded.bindings[i];
    EXPECT_EQ(b.key1, a.key1) << i;
    EXPECT_EQ(b.key2, a.key2) << i;
    EXPECT_EQ(b.joystick, a.joystick) << i;
    EXPECT_EQ(b.button, a.button) << i;
    EXPECT_EQ(b.source, a.source) << i;
  }
  EXPECT_EQ(loaded.For(1, kStart).key1, kKeyKeypadEnter);
  EXPECT_EQ(loaded.For(0, kUp).button, 3);
  std::string name;
  EXPECT_EQ(KeyName(loaded.For(1, kStart).key1, name), 1);
  EXPECT_EQ(name, "(N.enter)");

  // The loaded map reads the learned key and button.
  KeyBinding escape = DefaultSystemBindings()[kSysEscape];
  // This read sees both controls up, so the presses that follow are new ones.
  input_.menu.Read(kMenuModeBoth, 1000, loaded, escape);
  PushKey(SDLK_KP_ENTER, true);
  // The press counts at once; Start clears the repeat clock, so it does not repeat.
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1200, loaded, escape), kMenuStart << kMenuPlayer2Shift);
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1400, loaded, escape), 0u);
  PushKey(SDLK_KP_ENTER, false);
  input_.menu.Read(kMenuModeBoth, 1420, loaded, escape);
  // Joystick 0, button 3 was learned for the first player, so the bit comes back as Up without the
  // player 2 shift.
  input_.joysticks.States()[0].buttons = 1u << 3;
  EXPECT_EQ(input_.menu.Read(kMenuModeBoth, 1440, loaded, escape), kMenuUp);
}

}  // namespace
}  // namespace kv
