#pragma once
// Joysticks and dance pads through SDL's joystick API. Each joystick seen at
// start keeps a record; button n is bit n of its 32-bit button mask.
// Joysticks plugged in later are seen at the next start.
#include <SDL.h>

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

// The joysticks seen at start: opened by Open, closed by Close (and when
// this goes).
class Joysticks {
 public:
  Joysticks() = default;
  Joysticks(const Joysticks&) = delete;
  Joysticks& operator=(const Joysticks&) = delete;
  ~Joysticks();

  // Enumerates the joysticks. Returns the number the driver reported.
  int Open();
  void Close();
  // Reads the position record of every present joystick.
  void Poll();

  // The joystick records, in driver order. Filled by Open and Poll; tests
  // write them to stand in for a device.
  std::vector<JoystickState>& States() { return states_; }
  const std::vector<JoystickState>& States() const { return states_; }

  // 1 when the binding's joystick is present, its button is below the
  // joystick's button count and that button is down.
  int ButtonDown(const KeyBinding& binding) const;
  // First button down (present joysticks in order, buttons from 0): sets
  // source 1, joystick and button, returns 1; else 0.
  int FindButton(KeyBinding& binding) const;

 private:
  std::vector<JoystickState> states_;
  std::vector<SDL_Joystick*> handles_;
  bool subsystemStarted_ = false;
};

}  // namespace kv
