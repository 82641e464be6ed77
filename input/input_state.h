#pragma once
// The game's input in one object: the keyboard's key state, the joysticks,
// the controls' shared repeat clock and the menus' reader. app/ makes one
// and hands it to the screens' and the stage's devices; tests make their
// own.
#include "input/controls.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "input/menu_input.h"

namespace kv {

struct InputState {
  InputState() = default;
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  Keyboard keyboard;
  Joysticks joysticks;
  Controls controls{keyboard, joysticks};
  MenuInput menu{keyboard, joysticks, controls};
};

}  // namespace kv
