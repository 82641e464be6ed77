#pragma once
// The keyboard: a 256-byte key state indexed by key code (bit 7 = down).
// SDL's own key-state array is not used: pushed events (tests, tools) never
// reach it and it lags the event queue, so the state here is driven by the
// key events themselves, translated through the SDL symbol table.
#include <SDL.h>

#include <string_view>

namespace kv {

// Cooperative flag bits of the "/key:" switches.
inline constexpr int kKeyExclusive = 1;
inline constexpr int kKeyNonExclusive = 2;
inline constexpr int kKeyForeground = 4;
inline constexpr int kKeyBackground = 8;
inline constexpr int kKeyNoWinKey = 16;

// Flags from the command-line text (substring search): /key:exclusive 1,
// /key:nonexclusive 2, /key:fg 4, /key:bg 8, /key:nowin 16; with none of them
// 6 when /key:win is given, else 22; exclusive with background becomes 0.
int KeyboardCooperativeFlags(std::string_view commandLine);

// Starts the keyboard: builds the translation, clears the key state and
// listens to the window's key events. The cooperative flags are logged; the
// SDL keyboard has no cooperative levels, so they change nothing. Returns 0.
int InitKeyboard(int cooperativeFlags);
// Stops listening and clears the key state.
void CloseKeyboard();
bool KeyboardOpen();

// Pumps the window's events (so that the key state is current even when the
// renderer has not pumped this frame). A key pressed and released since the
// previous poll, through this pump or any other (presenting a frame pumps),
// reads as down until the next poll.
void PollKeyboard();
// Takes in the window's key events without ending the taps the last poll
// showed: for a reader that watches the keys between two polls (the stage
// stamping presses while it waits for the next frame), so that the frame's
// own readers still see every tap.
void PeekKeyboard();

// 0x80 when the key is down, else 0 (also for codes outside 1..255).
int KeyDown(int code);
// True when the key reads as down only because a tap (pressed and already
// let go) is being shown until the next poll.
bool KeyTapShown(int code);
// True when the key went down since the poll before the last one (its press
// was first shown by the last poll).
bool KeyPressedAtLastPoll(int code);

// The first key down among codes 1..254 that is not reserved, or 0.
int LearnKey();

// Applies one SDL event to the key state (key down/up, focus loss). Called
// by the window event dispatch; public for tools that pump on their own.
void HandleKeyboardEvent(const SDL_Event& event);
// Releases every key (focus loss, tests).
void ClearKeyState();

}  // namespace kv
