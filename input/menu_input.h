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
void SetMenuPlayers(const MenuPlayers& players);
const MenuPlayers& CurrentMenuPlayers();

// The button set for this frame. Returns 0 while the window lacks the input
// focus and on the first call after it returns. ms is the time since the
// screen began (ms + 1 goes to ControlRepeat, so this never clears the
// repeat clock).
// The players' controls come from map, Escape from its system binding.
std::uint32_t ReadMenuInput(int mode, std::uint32_t ms, KeyMap& map, KeyBinding& escape);

// Forgets the focus history and clears the repeat clock (a fresh start).
void ResetMenuInput();

// Waits (without frame pacing) until a key or joystick button is pressed and
// stores it in the binding: a key as source 0, first key, button none (the
// joystick number stays); a button through FindJoyButton. Returns 1, or 0
// when the window was asked to close first.
int LearnControl(KeyBinding& binding);

}  // namespace kv
