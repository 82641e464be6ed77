#pragma once
// Reading one control (a KeyBinding) from the current key and joystick state:
// edges, releases and key repeat. The binding's latch is the only state kept
// per control; the repeat clock is shared by all of them.
#include <cstdint>

#include "common/keymap.h"

namespace kv {

inline constexpr std::uint32_t kRepeatHoldOffMs = 160;
inline constexpr std::uint32_t kRepeatIntervalMs = 125;

class Keyboard;
class Joysticks;

// The controls read from one keyboard and one set of joysticks, with the
// repeat clock they share.
class Controls {
 public:
  Controls(const Keyboard& keyboard, const Joysticks& joysticks) : keyboard_(keyboard), joysticks_(joysticks) {}

  // 1 when any key of the binding or its joystick button is down.
  int Held(const KeyBinding& binding) const;
  // 1 once per press (keys before the button; sets source and latch).
  int Pressed(KeyBinding& binding) const;
  // 1 once when a latched press is let go.
  int Released(KeyBinding& binding) const;
  // 1 on presses and repeats. ms is the time since the screen began; 0
  // clears the shared repeat clock. Nothing is reported up to 160 ms; after
  // a clear the first press reports only once held more than 125 ms, later
  // presses at once, and held controls repeat every 125 ms.
  int Repeat(KeyBinding& binding, std::uint32_t ms);
  // Repeat for keys that act on every tap (the stage's F keys): a new press
  // reports at once even right after a clear of the clock, which alone
  // would swallow the first tap; a held control then repeats as above.
  int PressOrRepeat(KeyBinding& binding, std::uint32_t ms);

 private:
  int KeysHeld(const KeyBinding& binding) const;
  int ButtonHeld(const KeyBinding& binding) const;

  const Keyboard& keyboard_;
  const Joysticks& joysticks_;
  // Last repeat time; 0 = cleared. Times handed in are above 160 when stored.
  std::uint32_t repeatClock_ = 0;
};

}  // namespace kv
