/*
 * Turns the current key and button state into held, press, release and repeat results. Edges come
 * from comparing that state with the binding's latch, so a change that begins and ends between two
 * calls is missed. Pressed, Released and Repeat all write the same latch, so the order in which
 * they are called on one binding matters.
 */
#include "input/controls.h"

#include "input/joysticks.h"
#include "input/keyboard.h"

namespace kv {

int Controls::KeysHeld(const KeyBinding& binding) const {
  if (binding.key1 > 0 && keyboard_.KeyDown(binding.key1)) return 1;
  if (binding.key2 > 0 && keyboard_.KeyDown(binding.key2)) return 1;
  return 0;
}

// Joystick and button 0 are valid, so only negatives mean unbound; for keys, 0 is unbound too.
int Controls::ButtonHeld(const KeyBinding& binding) const {
  if (binding.joystick < 0 || binding.button < 0) return 0;
  return joysticks_.ButtonDown(binding);
}

int Controls::Held(const KeyBinding& binding) const { return KeysHeld(binding) || ButtonHeld(binding) ? 1 : 0; }

int Controls::Pressed(KeyBinding& binding) const {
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
    // Rearms only once keys and button are all up; adding a second input to a held one is no new
    // press.
    binding.latch = 0;
  }
  return 0;
}

int Controls::Released(KeyBinding& binding) const {
  if (!binding.latch) return 0;
  // Only the kind of input that made the press counts here, even if the other is still down.
  if (binding.source == 0 && !KeysHeld(binding)) {
    binding.latch = 0;
    return 1;
  }
  if (binding.source == 1 && binding.joystick >= 0 && binding.button >= 0 && !joysticks_.ButtonDown(binding)) {
    binding.latch = 0;
    return 1;
  }
  return 0;
}

int Controls::Repeat(KeyBinding& binding, std::uint32_t ms) {
  if (ms == 0) {
    repeatClock_ = 0;
    return 0;
  }
  if (ms <= kRepeatHoldOffMs) return 0;
  const bool held = Held(binding) != 0;
  int result = 0;
  if (held && !binding.latch) {
    result = repeatClock_ != 0 ? 1 : 0;
    repeatClock_ = ms;
  } else if (!held && binding.latch) {
    repeatClock_ = ms;
  }
  binding.latch = held ? 1 : 0;
  // With the clock at 200, the next repeat comes at 326 or later. A time below the clock also
  // reports, which keeps the unsigned subtraction from wrapping.
  if (held && !result && repeatClock_ != 0 &&
      (ms < repeatClock_ || ms - repeatClock_ > kRepeatIntervalMs)) {
    result = 1;
    repeatClock_ = ms;
  }
  return result;
}

int Controls::PressOrRepeat(KeyBinding& binding, std::uint32_t ms) {
  // Must be read before Repeat, which overwrites the latch.
  const bool newPress = binding.latch == 0 && Held(binding) != 0;
  const int repeated = Repeat(binding, ms);
  // The latch is set only once the hold-off is over: a press inside it
  // stays unreported, as with Repeat.
  return repeated != 0 || (newPress && binding.latch != 0) ? 1 : 0;
}

}  // namespace kv
