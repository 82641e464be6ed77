#pragma once
// Joysticks and dance pads through SDL's joystick API. Each joystick seen at
// start keeps a record; button n is bit n of its 32-bit button mask.
// Joysticks plugged in later are seen at the next start.
#include <cstdint>
#include <vector>

#include "common/keymap.h"

namespace kv {

inline constexpr int kMaxJoystickButtons = 32;

struct JoystickState {
  bool present = false;     // opened and read at start
  int axisCount = 0;        // pads often have none; that is fine
  int buttonCount = 0;      // at most 32
  std::int32_t x = 0;       // axis 0 and 1 positions (read, unused by controls)
  std::int32_t y = 0;
  std::uint32_t buttons = 0;
};

// Enumerates the joysticks. Returns the number the driver reported.
int InitJoysticks();
void CloseJoysticks();
// Reads the position record of every present joystick.
void PollJoysticks();

// The joystick records, in driver order. Filled by InitJoysticks and
// PollJoysticks; tests may write them to stand in for a device.
std::vector<JoystickState>& JoystickStates();

// 1 when the binding's joystick is present, its button is below the
// joystick's button count and that button is down.
int JoyButtonDown(const KeyBinding& binding);
// First button down (present joysticks in order, buttons from 0): sets source
// 1, joystick and button, returns 1; else 0.
int FindJoyButton(KeyBinding& binding);

}  // namespace kv
