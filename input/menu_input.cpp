#include "input/menu_input.h"

#include <chrono>
#include <thread>

#include "input/controls.h"
#include "input/joysticks.h"
#include "input/keyboard.h"
#include "platform/window_events.h"

namespace kv {
namespace {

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

// Controls that clear the repeat clock when they fire (Up Left, Up Right,
// Select, Start of both players).
constexpr std::uint32_t kClockClearingBits = (kMenuUpLeft | kMenuUpRight | kMenuSelect | kMenuStart) * 0x101u;

}  // namespace

bool MenuInput::PressedJustNow(const KeyBinding& binding) const {
  const bool key1 = binding.key1 > 0 && keyboard_.KeyDown(binding.key1);
  const bool key2 = binding.key2 > 0 && keyboard_.KeyDown(binding.key2);
  if (!key1 && !key2) return false;
  return (!key1 || keyboard_.KeyPressedAtLastPoll(binding.key1)) && (!key2 || keyboard_.KeyPressedAtLastPoll(binding.key2));
}

bool MenuInput::TappedOnly(const KeyBinding& binding) const {
  const bool key1 = binding.key1 > 0 && keyboard_.KeyDown(binding.key1);
  const bool key2 = binding.key2 > 0 && keyboard_.KeyDown(binding.key2);
  if (!key1 && !key2) return false;
  return (!key1 || keyboard_.KeyTapShown(binding.key1)) && (!key2 || keyboard_.KeyTapShown(binding.key2));
}

MenuInput::PlayerRead MenuInput::ReadPlayer(KeyMap& map, int player, int mode, std::uint32_t repeatMs) {
  PlayerRead read;
  for (const MenuBit& entry : kMenuBits) {
    KeyBinding& binding = map.For(player, entry.control);
    const std::uint32_t bit = entry.bit << (player * kMenuPlayer2Shift);
    const bool freshOnly = mode == kMenuModeFreshUpDown && (entry.control == kUp || entry.control == kDown);
    const int fired = freshOnly ? controls_.Pressed(binding) : controls_.Repeat(binding, repeatMs);
    if (controls_.Held(binding)) read.held |= bit;
    if (TappedOnly(binding)) read.tapped |= bit;
    if (PressedJustNow(binding)) read.pressedJustNow |= bit;
    if (!fired) continue;
    read.fired |= bit;
    if (entry.clearsRepeatClock) controls_.Repeat(binding, 0);
  }
  return read;
}

// The bits of controls that went down since the previous read of this screen.
std::uint32_t MenuInput::FreshPresses(std::uint32_t held, std::uint32_t tapped, std::uint32_t pressedJustNow,
                                      std::uint32_t fired, bool pastHoldOff) {
  std::uint32_t fresh = 0;
  if (haveLastRead_) {
    fresh = held & ~heldAtLastRead_;
    // Held at both reads, yet pressed again in between: the key-up of one
    // press and the next press came between two reads (a busy frame).
    fresh |= pressedJustNow & heldAtLastRead_;
    fresh |= loadingPresses_ & ~held;  // let go: it was a tap
    loadingPresses_ &= held & ~fired;  // reported by the repeat clock: a hold
  } else if (pastHoldOff) {
    // The first read comes late (no screen start): what just went down is a press.
    fresh = tapped | pressedJustNow;
  } else {
    fresh = tapped;
    loadingPresses_ = pressedJustNow & ~tapped;
  }
  heldAtLastRead_ = held;
  haveLastRead_ = true;
  return fresh;
}

void MenuInput::ClearClockFor(KeyMap& map, std::uint32_t bits) {
  for (int player = 0; player < 2; ++player) {
    for (const MenuBit& entry : kMenuBits) {
      if (entry.clearsRepeatClock && (bits & (entry.bit << (player * kMenuPlayer2Shift)))) {
        controls_.Repeat(map.For(player, entry.control), 0);
      }
    }
  }
}

void MenuInput::Reset() {
  hadFocus_ = true;
  heldAtLastRead_ = 0;
  haveLastRead_ = false;
  pendingPresses_ = 0;
  loadingPresses_ = 0;
  KeyBinding any;
  controls_.Repeat(any, 0);
}

std::uint32_t MenuInput::Held(const KeyMap& map) {
  keyboard_.Poll();
  joysticks_.Poll();
  std::uint32_t held = 0;
  for (int player = 0; player < 2; ++player) {
    for (const MenuBit& entry : kMenuBits) {
      if (controls_.Held(map.For(player, entry.control))) held |= entry.bit << (player * kMenuPlayer2Shift);
    }
  }
  return held;
}

std::uint32_t MenuInput::Read(int mode, std::uint32_t ms, KeyMap& map, KeyBinding& escape) {
  // Closing the window (or a termination signal) backs out of every screen
  // like Escape, down to the title menu, whose Escape quits the program.
  if (keyboard_.Events().WindowQuitRequested()) return kMenuEscape;
  if (!keyboard_.Events().WindowHasFocus()) {
    // Keep the event queue moving so that the focus can come back even when
    // nothing else pumps it.
    // When the focus comes back in this pump, this call is the first one
    // after its return and reports nothing either.
    keyboard_.Events().PumpAndDispatchWindowEvents();
    hadFocus_ = keyboard_.Events().WindowHasFocus();
    return 0;
  }
  if (!hadFocus_) {
    hadFocus_ = true;
    return 0;
  }
  keyboard_.Poll();
  joysticks_.Poll();
  if (keyboard_.Events().WindowQuitRequested()) return kMenuEscape;
  const std::uint32_t repeatMs = ms + 1;
  PlayerRead reads[2];
  if (players_.player1Active || mode == kMenuModeBoth) reads[0] = ReadPlayer(map, 0, mode, repeatMs);
  if (players_.player2Active || players_.player1EightPanels || mode == kMenuModeBoth) {
    reads[1] = ReadPlayer(map, 1, mode, repeatMs);
  }
  std::uint32_t mask = reads[0].fired | reads[1].fired;
  pendingPresses_ |= FreshPresses(reads[0].held | reads[1].held, reads[0].tapped | reads[1].tapped,
                                   reads[0].pressedJustNow | reads[1].pressedJustNow, mask,
                                   repeatMs > kRepeatHoldOffMs);
  if (repeatMs > kRepeatHoldOffMs) {
    const std::uint32_t late = pendingPresses_ & ~mask;
    mask |= pendingPresses_;
    pendingPresses_ = 0;
    ClearClockFor(map, late & kClockClearingBits);
  }
  if (controls_.Pressed(escape)) mask |= kMenuEscape;
  return mask;
}

int MenuInput::LearnControl(KeyBinding& binding) {
  for (;;) {
    keyboard_.Poll();
    if (keyboard_.Events().WindowQuitRequested()) return 0;
    if (keyboard_.Events().WindowHasFocus()) {
      if (const int key = keyboard_.LearnKey()) {
        binding.source = 0;
        binding.key1 = key;
        binding.button = -1;
        return 1;
      }
    }
    joysticks_.Poll();
    if (joysticks_.FindButton(binding)) return 1;
    // No frame wait, but no busy spin either.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace kv
