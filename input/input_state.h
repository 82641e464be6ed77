#pragma once
// The game's input in one object: the keyboard's key state, the joysticks,
// the controls' shared repeat clock and the menus' reader, over the window
// events it is given. app/ makes one and hands it to the screens' and the
// stage's devices; tests make their own.
#include "input/controls.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "input/menu_input.h"
#include "platform/window_events.h"

namespace kv {

struct InputState {
  explicit InputState(WindowEvents& events) : windowEvents(events), keyboard(events) {}
  InputState(const InputState&) = delete;
  InputState& operator=(const InputState&) = delete;

  WindowEvents& windowEvents;  // the window's focus and close request; the keyboard listens to it
  Keyboard keyboard;
  Joysticks joysticks;
  Controls controls{keyboard, joysticks};
  MenuInput menu{keyboard, joysticks, controls};
};

}  // namespace kv
