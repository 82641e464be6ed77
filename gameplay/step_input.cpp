#include "gameplay/step_input.h"

#include "gameplay/judge.h"
#include "gameplay/player_setup.h"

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

void ReadPanel(PlayerSetup& p, bool down, int column, std::uint32_t now, int& presses) {
  std::uint8_t& held = p.held[static_cast<std::size_t>(column)];
  if (down && !held) {
    if (presses >= kMaxPressesPerFrame) return;
    ++presses;
    ++p.pressCounter;
    p.pressedSet |= ColumnBit(column);
    Receptor& r = p.receptors[static_cast<std::size_t>(ReceptorOfColumn(column))];
    r.pressTime = static_cast<std::int32_t>(now);
    r.flash = 1;
    held = 1;
  } else if (!down && held) {
    held = 0;
    ++p.pressCounter;
  }
}

}  // namespace

int ReadStepInput(PlayerSetup& p, StepInputSource& source, std::uint32_t now) {
  p.pressedSet = 0;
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
  for (int i = 0; i < panels; ++i) {
    ReadPanel(p, source.IsDown(player, kPanels[i].control), kPanels[i].column, now, presses);
  }
  if (p.panels == 8) {
    for (const Panel& panel : kSecondPad) ReadPanel(p, source.IsDown(1 - player, panel.control), panel.column, now, presses);
  }
  return presses;
}

}  // namespace kv
