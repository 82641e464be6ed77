/*
 * Turns the held-or-not state of keys and joystick buttons into presses, releases and repeats.
 * Edges come from comparing the current state with the binding's latch, and the calls that report
 * them also move that latch, so a press taken by one is no longer new to the next. ControlReleased
 * relies on the latch being set already and on the source that ControlPressed records.
 */
#include "input/controls.h"

#include "input/joysticks.h"
#include "input/keyboard.h"

namespace kv {
namespace {

// Last repeat time; 0 = cleared. Times handed in are above 160 when stored.
std::uint32_t g_repeatClock = 0;

int KeysHeld(const KeyBinding& binding) {
  if (binding.key1 > 0 && KeyDown(binding.key1)) return 1;
  if (binding.key2 > 0 && KeyDown(binding.key2)) return 1;
  return 0;
}

int ButtonHeld(const KeyBinding& binding) {
  if (binding.joystick < 0 || binding.button < 0) return 0;
  return JoyButtonDown(binding);
}

}  // namespace

int ControlHeld(const KeyBinding& binding) { return KeysHeld(binding) || ButtonHeld(binding) ? 1 : 0; }

int ControlPressed(KeyBinding& binding) {
  const int key = KeysHeld(binding);
  const int button = ButtonHeld(binding);
  if (!binding.latch) {
    if (key) {
      binding.latch = 1;
      binding.source = 0;
      return 1;
    }
    if (button) {
      binding.latch = 1;
      binding.source = 1;
      return 1;
    }
  } else if (!key && !button) {
    // Cleared only when key and button are both up, so passing from one to the other without a gap
    // is not a second press.
    binding.latch = 0;
  }
  return 0;
}

int ControlReleased(KeyBinding& binding) {
  if (!binding.latch) return 0;
  if (binding.source == 0 && !KeysHeld(binding)) {
    binding.latch = 0;
    return 1;
  }
  if (binding.source == 1 && binding.joystick >= 0 && binding.button >= 0 && !JoyButtonDown(binding)) {
    binding.latch = 0;
    return 1;
  }
  return 0;
}

int ControlRepeat(KeyBinding& binding, std::uint32_t ms) {
  if (ms == 0) {
    g_repeatClock = 0;
    return 0;
  }
  if (ms <= kRepeatHoldOffMs) return 0;
  const bool held = ControlHeld(binding) != 0;
  int result = 0;
  if (held && !binding.latch) {
    // With the clock at 0 the first press only starts it: pressed at 200 ms, it reports from 326
    // ms on if still held.
    result = g_repeatClock != 0 ? 1 : 0;
    g_repeatClock = ms;
  } else if (!held && binding.latch) {
    g_repeatClock = ms;
  }
  binding.latch = held ? 1 : 0;
  if (held && !result && g_repeatClock != 0 &&
      (ms < g_repeatClock || ms - g_repeatClock > kRepeatIntervalMs)) {
    result = 1;
    g_repeatClock = ms;
  }
  return result;
}

int ControlPressOrRepeat(KeyBinding& binding, std::uint32_t ms) {
  // Must be read before ControlRepeat, which overwrites the latch.
  const bool newPress = binding.latch == 0 && ControlHeld(binding) != 0;
  const int repeated = ControlRepeat(binding, ms);
  // The latch is set only once the hold-off is over: a press inside it
  // stays unreported, as with ControlRepeat.
  return repeated != 0 || (newPress && binding.latch != 0) ? 1 : 0;
}

}  // namespace kv
