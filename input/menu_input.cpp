#include "input/menu_input.h"

#include <chrono>
#include <thread>

#include "input/controls.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "platform/window_events.h"

namespace kv {
namespace {

MenuPlayers g_players;
// False after a frame without focus, so that the first focused call after
// that reports nothing (the key that brought the window back is not a press).
bool g_hadFocus = true;

struct MenuBit {
  Control control;
  std::uint32_t bit;
  bool clearsRepeatClock;
};

// Read in this order: the repeat clock is shared, so the order matters.
constexpr MenuBit kMenuBits[] = {
    {kUp, kMenuUp, false},          {kDown, kMenuDown, false},        {kLeft, kMenuLeft, false},
    {kRight, kMenuRight, false},    {kUpLeft, kMenuUpLeft, true},     {kUpRight, kMenuUpRight, true},
    {kSelect, kMenuSelect, true},   {kStart, kMenuStart, true},
};

std::uint32_t ReadPlayer(KeyMap& map, int player, int mode, std::uint32_t repeatMs) {
  std::uint32_t mask = 0;
  for (const MenuBit& entry : kMenuBits) {
    KeyBinding& binding = map.For(player, entry.control);
    const bool freshOnly = mode == kMenuModeFreshUpDown && (entry.control == kUp || entry.control == kDown);
    const int fired = freshOnly ? ControlPressed(binding) : ControlRepeat(binding, repeatMs);
    if (!fired) continue;
    mask |= entry.bit << (player * kMenuPlayer2Shift);
    if (entry.clearsRepeatClock) ControlRepeat(binding, 0);
  }
  return mask;
}

}  // namespace

void SetMenuPlayers(const MenuPlayers& players) { g_players = players; }
const MenuPlayers& CurrentMenuPlayers() { return g_players; }

void ResetMenuInput() {
  g_hadFocus = true;
  KeyBinding any;
  ControlRepeat(any, 0);
}

std::uint32_t ReadMenuInput(int mode, std::uint32_t ms) {
  return ReadMenuInput(mode, ms, GameKeyMap(), GameSystemBindings()[kSysEscape]);
}

std::uint32_t ReadMenuInput(int mode, std::uint32_t ms, KeyMap& map, KeyBinding& escape) {
  // Closing the window (or a termination signal) backs out of every screen
  // like Escape, down to the title menu, whose Escape quits the program.
  if (WindowQuitRequested()) return kMenuEscape;
  if (!WindowHasFocus()) {
    // Keep the event queue moving so that the focus can come back even when
    // nothing else pumps it.
    // When the focus comes back in this pump, this call is the first one
    // after its return and reports nothing either.
    PumpAndDispatchWindowEvents();
    g_hadFocus = WindowHasFocus();
    return 0;
  }
  if (!g_hadFocus) {
    g_hadFocus = true;
    return 0;
  }
  PollKeyboard();
  PollJoysticks();
  if (WindowQuitRequested()) return kMenuEscape;
  const std::uint32_t repeatMs = ms + 1;
  std::uint32_t mask = 0;
  if (g_players.player1Active || mode == kMenuModeBoth) mask |= ReadPlayer(map, 0, mode, repeatMs);
  if (g_players.player2Active || g_players.player1EightPanels || mode == kMenuModeBoth) {
    mask |= ReadPlayer(map, 1, mode, repeatMs);
  }
  if (ControlPressed(escape)) mask |= kMenuEscape;
  return mask;
}

int LearnControl(KeyBinding& binding) {
  for (;;) {
    PollKeyboard();
    if (WindowQuitRequested()) return 0;
    if (WindowHasFocus()) {
      if (const int key = LearnKey()) {
        binding.source = 0;
        binding.key1 = key;
        binding.button = -1;
        return 1;
      }
    }
    PollJoysticks();
    if (FindJoyButton(binding)) return 1;
    // No frame wait, but no busy spin either.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace kv
