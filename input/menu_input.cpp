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
// Fresh presses: the controls held at the previous read (one bit per menu
// bit, both players) and whether there was one since the screen began. A
// control that goes down during a screen is a press and reports at once,
// even when the repeat clock was cleared (the clock alone would swallow the
// first tap of every screen); one already held when the screen began is
// left to the repeat clock, unless it was only tapped (pressed and let go
// before the first read, while the screen was loading). Presses made during
// the first 160 ms are kept and reported when that time is over.
std::uint32_t g_heldAtLastRead = 0;
bool g_haveLastRead = false;
std::uint32_t g_pendingPresses = 0;
// Controls found held at a screen's first read that went down only just
// before it (a press made while the screen was loading, not one held over
// from the screen before): one let go before the repeat clock reports it
// was a tap and counts once.
std::uint32_t g_loadingPresses = 0;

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

struct PlayerRead {
  std::uint32_t fired = 0;
  std::uint32_t held = 0;
  std::uint32_t tapped = 0;  // held only through taps already let go
  std::uint32_t pressedJustNow = 0;  // held only through keys that went down at the last poll
};

bool PressedJustNow(const KeyBinding& binding) {
  const bool key1 = binding.key1 > 0 && KeyDown(binding.key1);
  const bool key2 = binding.key2 > 0 && KeyDown(binding.key2);
  if (!key1 && !key2) return false;
  return (!key1 || KeyPressedAtLastPoll(binding.key1)) && (!key2 || KeyPressedAtLastPoll(binding.key2));
}

bool TappedOnly(const KeyBinding& binding) {
  const bool key1 = binding.key1 > 0 && KeyDown(binding.key1);
  const bool key2 = binding.key2 > 0 && KeyDown(binding.key2);
  if (!key1 && !key2) return false;
  return (!key1 || KeyTapShown(binding.key1)) && (!key2 || KeyTapShown(binding.key2));
}

PlayerRead ReadPlayer(KeyMap& map, int player, int mode, std::uint32_t repeatMs) {
  PlayerRead read;
  for (const MenuBit& entry : kMenuBits) {
    KeyBinding& binding = map.For(player, entry.control);
    const std::uint32_t bit = entry.bit << (player * kMenuPlayer2Shift);
    const bool freshOnly = mode == kMenuModeFreshUpDown && (entry.control == kUp || entry.control == kDown);
    const int fired = freshOnly ? ControlPressed(binding) : ControlRepeat(binding, repeatMs);
    if (ControlHeld(binding)) read.held |= bit;
    if (TappedOnly(binding)) read.tapped |= bit;
    if (PressedJustNow(binding)) read.pressedJustNow |= bit;
    if (!fired) continue;
    read.fired |= bit;
    if (entry.clearsRepeatClock) ControlRepeat(binding, 0);
  }
  return read;
}

// The bits of controls that went down since the previous read of this screen.
std::uint32_t FreshPresses(std::uint32_t held, std::uint32_t tapped, std::uint32_t pressedJustNow,
                           std::uint32_t fired, bool pastHoldOff) {
  std::uint32_t fresh = 0;
  if (g_haveLastRead) {
    fresh = held & ~g_heldAtLastRead;
    // Held at both reads, yet pressed again in between: the key-up of one
    // press and the next press came between two reads (a busy frame).
    fresh |= pressedJustNow & g_heldAtLastRead;
    fresh |= g_loadingPresses & ~held;  // let go: it was a tap
    g_loadingPresses &= held & ~fired;  // reported by the repeat clock: a hold
  } else if (pastHoldOff) {
    // The first read comes late (no screen start): what just went down is a press.
    fresh = tapped | pressedJustNow;
  } else {
    fresh = tapped;
    g_loadingPresses = pressedJustNow & ~tapped;
  }
  g_heldAtLastRead = held;
  g_haveLastRead = true;
  return fresh;
}

// Controls that clear the repeat clock when they fire (Up Left, Up Right,
// Select, Start of both players).
constexpr std::uint32_t kClockClearingBits = (kMenuUpLeft | kMenuUpRight | kMenuSelect | kMenuStart) * 0x101u;

void ClearClockFor(KeyMap& map, std::uint32_t bits) {
  for (int player = 0; player < 2; ++player) {
    for (const MenuBit& entry : kMenuBits) {
      if (entry.clearsRepeatClock && (bits & (entry.bit << (player * kMenuPlayer2Shift)))) {
        ControlRepeat(map.For(player, entry.control), 0);
      }
    }
  }
}

}  // namespace

void SetMenuPlayers(const MenuPlayers& players) { g_players = players; }
const MenuPlayers& CurrentMenuPlayers() { return g_players; }

void ResetMenuInput() {
  g_hadFocus = true;
  g_heldAtLastRead = 0;
  g_haveLastRead = false;
  g_pendingPresses = 0;
  g_loadingPresses = 0;
  KeyBinding any;
  ControlRepeat(any, 0);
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
  PlayerRead reads[2];
  if (g_players.player1Active || mode == kMenuModeBoth) reads[0] = ReadPlayer(map, 0, mode, repeatMs);
  if (g_players.player2Active || g_players.player1EightPanels || mode == kMenuModeBoth) {
    reads[1] = ReadPlayer(map, 1, mode, repeatMs);
  }
  std::uint32_t mask = reads[0].fired | reads[1].fired;
  g_pendingPresses |= FreshPresses(reads[0].held | reads[1].held, reads[0].tapped | reads[1].tapped,
                                   reads[0].pressedJustNow | reads[1].pressedJustNow, mask,
                                   repeatMs > kRepeatHoldOffMs);
  if (repeatMs > kRepeatHoldOffMs) {
    const std::uint32_t late = g_pendingPresses & ~mask;
    mask |= g_pendingPresses;
    g_pendingPresses = 0;
    ClearClockFor(map, late & kClockClearingBits);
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
