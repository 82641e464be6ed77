#pragma once
// Reading the players' step panels into the pressed set and held flags.
// The keys come from a StepInputSource: the keyboard and joysticks in the
// game, a scripted source in tests and kvrtool.
#include <cstdint>

#include "common/keymap.h"

namespace kv {

struct PlayerSetup;

class StepInputSource {
 public:
  virtual ~StepInputSource() = default;
  // Reads the devices; called once per ReadStepInput.
  virtual void Poll() {}
  // The program window has the keyboard focus.
  virtual bool HasFocus() const { return true; }
  // `player` 0 or 1; `control` one of its panels.
  virtual bool IsDown(int player, Control control) const = 0;
};

inline constexpr int kMaxPressesPerFrame = 99;

// Fills the player's pressed set, held flags and receptor press flashes;
// returns the number of new presses. Skipped (nothing pressed) while the
// window lacks the focus and on the first frame after it returns.
int ReadStepInput(PlayerSetup& player, StepInputSource& source, std::uint32_t now);

}  // namespace kv
