#pragma once
// The keyboard: a 256-byte key state indexed by key code (bit 7 = down).
// SDL's own key-state array is not used: pushed events (tests, tools) never
// reach it and it lags the event queue, so the state here is driven by the
// key events themselves, translated through the SDL symbol table.
#include <SDL.h>

#include <array>
#include <cstdint>
#include <string_view>

#include "input/key_codes.h"

namespace kv {

class WindowEvents;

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

// The keyboard's state: started with Open, stopped with Close (and when it
// goes). While open it reads every event the window's pump hands on.
class Keyboard {
 public:
  // events: the window's, which must outlive the keyboard.
  explicit Keyboard(WindowEvents& events) : events_(events) {}
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  ~Keyboard();

  // Builds the translation, clears the key state and listens to the
  // window's key events. The cooperative flags are logged; the SDL keyboard
  // has no cooperative levels, so they change nothing. Returns 0.
  int Open(int cooperativeFlags);
  // Stops listening and clears the key state.
  void Close();
  bool IsOpen() const { return open_; }
  // The window events it listens to (and pumps).
  WindowEvents& Events() const { return events_; }

  // Pumps the window's events (so that the key state is current even when
  // the renderer has not pumped this frame). A key pressed and released
  // since the previous poll, through this pump or any other (presenting a
  // frame pumps), reads as down until the next poll.
  void Poll();
  // Takes in the window's key events without ending the taps the last poll
  // showed: for a reader that watches the keys between two polls (the stage
  // stamping presses while it waits for the next frame), so that the
  // frame's own readers still see every tap.
  void Peek();

  // 0x80 when the key is down, else 0 (also for codes outside 1..255).
  int KeyDown(int code) const;
  // True when the key reads as down only because a tap (pressed and
  // already let go) is being shown until the next poll.
  bool KeyTapShown(int code) const;
  // True when the key went down since the poll before the last one (its
  // press was first shown by the last poll).
  bool KeyPressedAtLastPoll(int code) const;
  // The first key down among codes 1..254 that is not reserved, or 0.
  int LearnKey() const;

  // Applies one SDL event to the key state (key down/up, focus loss). The
  // window's pump calls it while open; tools and tests that pump on their
  // own may call it.
  void HandleEvent(const SDL_Event& event);
  // Releases every key (focus loss, tests).
  void Clear();

 private:
  WindowEvents& events_;
  std::array<std::uint8_t, kKeyCodeCount> keyState_{};
  // A key pressed and let go between two polls would never be seen down;
  // its release is held back until a poll has shown it, so that every tap
  // counts once. Events arrive through any pump (presenting a frame pumps
  // too), so a tap is "shown" by the first poll after it, not by the poll
  // that pumped it.
  std::array<bool, kKeyCodeCount> notYetPolled_{};
  std::array<bool, kKeyCodeCount> releaseAfterPoll_{};
  std::array<bool, kKeyCodeCount> pressedAtLastPoll_{};
  bool open_ = false;
};

}  // namespace kv
