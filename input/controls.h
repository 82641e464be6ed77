#pragma once
// Reading one control (a KeyBinding) from the current key and joystick state:
// edges, releases and key repeat. The binding's latch is the only state kept
// per control; the repeat clock is shared by all of them.
#include <cstdint>

#include "common/keymap.h"

namespace kv {

inline constexpr std::uint32_t kRepeatHoldOffMs = 160;
inline constexpr std::uint32_t kRepeatIntervalMs = 125;

// 1 when any key of the binding or its joystick button is down.
int ControlHeld(const KeyBinding& binding);
// 1 once per press (keys before the button; sets source and latch).
int ControlPressed(KeyBinding& binding);
// 1 once when a latched press is let go.
int ControlReleased(KeyBinding& binding);
// 1 on presses and repeats. ms is the time since the screen began; 0 clears
// the shared repeat clock. Nothing is reported up to 160 ms; after a clear the
// first press reports only once held more than 125 ms, later presses at once,
// and held controls repeat every 125 ms.
int ControlRepeat(KeyBinding& binding, std::uint32_t ms);
// ControlRepeat for keys that act on every tap (the stage's F keys): a new
// press reports at once even right after a clear of the clock, which alone
// would swallow the first tap; a held control then repeats as above.
int ControlPressOrRepeat(KeyBinding& binding, std::uint32_t ms);

}  // namespace kv
