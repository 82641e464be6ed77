#pragma once
// Menu input: the button set both players' controls give on a menu frame,
// and learning a control's key or button for the configuration menus.
#include <cstdint>

#include "common/keymap.h"

namespace kv {

// Menu button set, player 1; player 2's are the same shifted left by 8.
inline constexpr std::uint32_t kMenuLeft = 0x01;
inline constexpr std::uint32_t kMenuDown = 0x02;
inline constexpr std::uint32_t kMenuUp = 0x04;
inline constexpr std::uint32_t kMenuRight = 0x08;
inline constexpr std::uint32_t kMenuUpLeft = 0x10;
inline constexpr std::uint32_t kMenuUpRight = 0x20;
inline constexpr std::uint32_t kMenuStart = 0x40;
inline constexpr std::uint32_t kMenuSelect = 0x80;
inline constexpr int kMenuPlayer2Shift = 8;
inline constexpr std::uint32_t kMenuEscape = 0x10000;
// Comes with Escape when the window's close button or a quit signal asked
// the program to end: a screen that asks for a second Escape before it quits
// quits at once on this.
inline constexpr std::uint32_t kMenuQuitRequest = 0x20000;

// Read modes: 0 joined players, repeating; 1 both players whether joined or
// not (title, options, style select); 2 like 0 but Up/Down only on fresh
// presses (the idle song wheel).
inline constexpr int kMenuModeJoined = 0;
inline constexpr int kMenuModeBoth = 1;
inline constexpr int kMenuModeFreshUpDown = 2;

// Who is playing, as the menus see it. The screens set this when players
// join or pick a style (it mirrors PlayerChoice, which lives above input).
struct MenuPlayers {
  bool player1Active = false;
  bool player2Active = false;
  bool player1EightPanels = false;  // one player on both pads: player 2's controls are theirs
};
class Controls;
class Joysticks;
class Keyboard;

// The menus' reading of the controls, with what it remembers from read to
// read: the focus, the presses made while a screen was loading. The focus
// and the close request are those of the window events the keyboard
// listens to.
class MenuInput {
 public:
  MenuInput(Keyboard& keyboard, Joysticks& joysticks, Controls& controls)
      : keyboard_(keyboard), joysticks_(joysticks), controls_(controls) {}

  // Who the buttons are read for.
  MenuPlayers& Players() { return players_; }
  const MenuPlayers& Players() const { return players_; }

  // The button set for this frame on the key map and the system Escape.
  // Returns 0 while the window lacks the input focus and on the first call
  // after it returns. ms is the time since the screen began (ms + 1 goes to
  // Controls::Repeat, so this never clears the repeat clock).
  std::uint32_t Read(int mode, std::uint32_t ms, KeyMap& map, KeyBinding& escape);
  // Polls the devices and gives the menu bits of the controls held right
  // now (both players, whether joined or not; nothing fires or repeats).
  std::uint32_t Held(const KeyMap& map);

  // Forgets the focus history and clears the repeat clock (a fresh start).
  void Reset();

  // Waits (without frame pacing) until a key or joystick button is pressed
  // and stores it in the binding: a key as source 0, first key, button none
  // (the joystick number stays); a button through Joysticks::FindButton.
  // Returns 1, or 0 when the window was asked to close first.
  int LearnControl(KeyBinding& binding);

 private:
  struct PlayerRead {
    std::uint32_t fired = 0;
    std::uint32_t held = 0;
    std::uint32_t tapped = 0;          // held only through taps already let go
    std::uint32_t pressedJustNow = 0;  // held only through keys that went down at the last poll
  };
  bool PressedJustNow(const KeyBinding& binding) const;
  bool TappedOnly(const KeyBinding& binding) const;
  PlayerRead ReadPlayer(KeyMap& map, int player, int mode, std::uint32_t repeatMs);
  std::uint32_t FreshPresses(std::uint32_t held, std::uint32_t tapped, std::uint32_t pressedJustNow,
                             std::uint32_t fired, bool pastHoldOff);
  void ClearClockFor(KeyMap& map, std::uint32_t bits);

  Keyboard& keyboard_;
  Joysticks& joysticks_;
  Controls& controls_;
  MenuPlayers players_;
  // False after a frame without focus, so that the first focused call after
  // that reports nothing (the key that brought the window back is not a
  // press).
  bool hadFocus_ = true;
  // Fresh presses: the controls held at the previous read (one bit per
  // menu bit, both players) and whether there was one since the screen
  // began. A control that goes down during a screen is a press and reports
  // at once, even when the repeat clock was cleared (the clock alone would
  // swallow the first tap of every screen); one already held when the
  // screen began is left to the repeat clock, unless it was only tapped
  // (pressed and let go before the first read, while the screen was
  // loading). Presses made during the first 160 ms are kept and reported
  // when that time is over.
  std::uint32_t heldAtLastRead_ = 0;
  bool haveLastRead_ = false;
  std::uint32_t pendingPresses_ = 0;
  // Controls found held at a screen's first read that went down only just
  // before it (a press made while the screen was loading, not one held over
  // from the screen before): one let go before the repeat clock reports it
  // was a tap and counts once.
  std::uint32_t loadingPresses_ = 0;
};

}  // namespace kv
