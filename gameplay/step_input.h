#pragma once
// Reading the players' step panels into the pressed set and held flags.
// The keys come from a StepInputSource: the keyboard and joysticks in the
// game, a scripted source in tests and kvrtool.
#include <array>
#include <cstdint>

#include "common/keymap.h"

namespace kv {

struct PlayerPlay;

class StepInputSource {
 public:
  virtual ~StepInputSource() = default;
  // Reads the devices; called once per ReadStepInput.
  virtual void Poll() {}
  // Reads the devices between two frames' polls without ending what the
  // next poll must still show; the same as Poll unless a source needs it.
  virtual void Peek() { Poll(); }
  // The program window has the keyboard focus.
  virtual bool HasFocus() const { return true; }
  // `player` 0 or 1; `control` one of its panels.
  virtual bool IsDown(int player, Control control) const = 0;
};

inline constexpr int kMaxPressesPerFrame = 99;

// The moments panels went down between two frames. The stage samples the
// devices every millisecond while it waits for the next frame (SDL's events
// carry no time), so a press is known to the millisecond, and a tap that is
// already up again by the next frame still counts.
class PressStamps {
 public:
  // Polls the source and stamps every control newly down with `now`.
  void Sample(StepInputSource& source, std::uint32_t now);
  // The stamp of a control's first press since it was last taken (-1 none);
  // taking it also records the control as `downNow`.
  std::int64_t Take(int player, Control control, bool downNow);

 private:
  std::array<std::array<std::int64_t, kControlsPerPlayer>, 2> stamp_ = Unstamped();
  std::array<std::array<bool, kControlsPerPlayer>, 2> down_{};
  static std::array<std::array<std::int64_t, kControlsPerPlayer>, 2> Unstamped();
};

// Fills the player's pressed set, held flags, press clocks and receptor
// press flashes; returns the number of new presses. A press stamped in
// `stamps` takes its stamp as its time, others `now`. Skipped (nothing
// pressed) while the window lacks the focus and on the first frame after
// it returns.
int ReadStepInput(PlayerPlay& player, StepInputSource& source, std::uint32_t now, PressStamps* stamps = nullptr);

}  // namespace kv
