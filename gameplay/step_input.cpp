/*
 * Turns panel states into one frame's presses. Between frames PressStamps notes when a panel first
 * went down; ReadStepInput then polls once, takes each stamp and updates the player's held flags,
 * press times and receptors. Sampling and reading must use the same clock, since stamps are
 * compared with the frame's time.
 */
#include "gameplay/step_input.h"

#include "gameplay/judge.h"
#include "gameplay/player_play.h"

namespace kv {
namespace {

struct Panel {
  Control control;
  int column;
};

// Key order Up, Down, Left, Right, Up-Left, Up-Right.
constexpr Panel kPanels[] = {{kUp, 2}, {kDown, 1}, {kLeft, 0}, {kRight, 3}, {kUpLeft, 4}, {kUpRight, 5}};
// DOUBLE: the other player's keys drive the second pad.
constexpr Panel kSecondPad[] = {{kUp, 8}, {kDown, 7}, {kLeft, 6}, {kRight, 9}};

void ReadPanel(PlayerPlay& p, bool down, std::int64_t stamp, int column, std::uint32_t now, int& presses) {
  std::uint8_t& held = p.held[static_cast<std::size_t>(column)];
  // A stamp without a held key is a tap already released. It still counts as a press and sets
  // held, which the next read clears as a release.
  if ((down || stamp >= 0) && !held) {
    if (presses >= kMaxPressesPerFrame) return;
    ++presses;
    ++p.pressCounter;
    p.pressedSet |= ColumnBit(column);
    // A stamp of 1003 read at 1010 gives a press age of 7; a stamp later than now counts as now.
    const auto at = static_cast<std::int32_t>(stamp >= 0 && stamp <= now ? stamp : now);
    p.pressAge[static_cast<std::size_t>(column)] = static_cast<std::int32_t>(now) - at;
    Receptor& r = p.receptors[static_cast<std::size_t>(ReceptorOfColumn(column))];
    r.pressTime = at;
    r.flash = 1;
    held = 1;
  } else if (!down && held) {
    held = 0;
    ++p.pressCounter;
  }
}

}  // namespace

std::array<std::array<std::int64_t, kControlsPerPlayer>, 2> PressStamps::Unstamped() {
  std::array<std::array<std::int64_t, kControlsPerPlayer>, 2> none{};
  for (auto& side : none) side.fill(-1);
  return none;
}

void PressStamps::Sample(StepInputSource& source, std::uint32_t now) {
  if (!source.HasFocus()) return;
  source.Peek();
  for (int s = 0; s < 2; ++s) {
    for (int c = 0; c < kControlsPerPlayer; ++c) {
      const bool down = source.IsDown(s, static_cast<Control>(c));
      // Only the first press is stamped, so two taps between frames count as one at the earlier
      // time.
      if (down && !down_[s][c] && stamp_[s][c] < 0) stamp_[s][c] = now;
      down_[s][c] = down;
    }
  }
}

std::int64_t PressStamps::Take(int player, Control control, bool downNow) {
  const int s = player & 1;
  const std::int64_t stamp = stamp_[s][control];
  stamp_[s][control] = -1;
  // Without this, a panel still held could be stamped as new by the next Sample.
  down_[s][control] = downNow;
  return stamp;
}

int ReadStepInput(PlayerPlay& p, StepInputSource& source, std::uint32_t now, PressStamps* stamps) {
  p.pressedSet = 0;
  p.pressAge.fill(0);
  if (!source.HasFocus()) {
    p.focusWasLost = 1;
    return 0;
  }
  if (p.focusWasLost) {
    p.focusWasLost = 0;
    return 0;
  }
  source.Poll();
  const int player = p.playerNumber == 2 ? 1 : 0;
  const int panels = p.panels == 6 ? 6 : 4;
  int presses = 0;
  auto read = [&](int side, const Panel& panel) {
    const bool down = source.IsDown(side, panel.control);
    const std::int64_t stamp = stamps ? stamps->Take(side, panel.control, down) : -1;
    ReadPanel(p, down, stamp, panel.column, now, presses);
  };
  for (int i = 0; i < panels; ++i) read(player, kPanels[i]);
  // The loop above filled columns 0 to 3; the other side's keys now fill 6 to 9.
  if (p.panels == 8) {
    for (const Panel& panel : kSecondPad) read(1 - player, panel);
  }
  return presses;
}

}  // namespace kv
