/*
 * Turns the window's key events into a key state that readers sample once per poll. Open registers
 * HandleEvent with the window events, so any pump updates the state, while Poll alone moves the
 * tap bookkeeping on. The flag arrays decide when a release takes effect, and the query methods
 * only read.
 */
#include "input/keyboard.h"

#include <array>
#include <cstdint>

#include "common/log.h"
#include "input/key_codes.h"
#include "platform/window_events.h"

namespace kv {

int KeyboardCooperativeFlags(std::string_view commandLine) {
  auto has = [&](std::string_view text) { return commandLine.find(text) != std::string_view::npos; };
  int flags = 0;
  // The slash and colon are part of the search, so "/key:nonexclusive" does not count as exclusive
  // too.
  if (has("/key:exclusive")) flags |= kKeyExclusive;
  if (has("/key:nonexclusive")) flags |= kKeyNonExclusive;
  if (has("/key:fg")) flags |= kKeyForeground;
  if (has("/key:bg")) flags |= kKeyBackground;
  if (has("/key:nowin")) flags |= kKeyNoWinKey;
  if (flags == 0) flags = has("/key:win") ? (kKeyNonExclusive | kKeyForeground)
                                         : (kKeyNonExclusive | kKeyForeground | kKeyNoWinKey);
  // Only these exact sums, 9 and 25, become 0; with foreground added, 13 stays 13.
  if (flags == (kKeyExclusive | kKeyBackground) || flags == (kKeyExclusive | kKeyBackground | kKeyNoWinKey)) flags = 0;
  return flags;
}

Keyboard::~Keyboard() { Close(); }

int Keyboard::Open(int cooperativeFlags) {
  SdlSymbolToKeyCode(0);  // builds the translation table now, not on the first key
  Clear();
  events_.AddWindowEventHandler(this, [this](const SDL_Event& event) { HandleEvent(event); });
  open_ = true;
  LogPrintf("Keyboard: SDL key events, cooperative flags %x (no effect with SDL)\n", cooperativeFlags);
  return 0;
}

void Keyboard::Close() {
  if (open_) events_.RemoveWindowEventHandler(this);
  Clear();
  open_ = false;
}

void Keyboard::Poll() {
  // Taps that the previous poll showed are over now.
  for (int code = 0; code < kKeyCodeCount; ++code) {
    // Runs before the pump, so a tap arriving in this pump is not ended at once. A tap still
    // marked notYetPolled_ is kept for this poll to show.
    if (releaseAfterPoll_[code] && !notYetPolled_[code]) {
      keyState_[code] = 0;
      releaseAfterPoll_[code] = false;
    }
  }
  events_.PumpAndDispatchWindowEvents();
  // Copied after the pump, so presses it brought in count for this poll.
  pressedAtLastPoll_ = notYetPolled_;
  notYetPolled_.fill(false);
}

void Keyboard::Peek() { events_.PumpAndDispatchWindowEvents(); }

int Keyboard::KeyDown(int code) const {
  if (code < 1 || code >= kKeyCodeCount) return 0;
  return keyState_[code] & 0x80;
}

bool Keyboard::KeyPressedAtLastPoll(int code) const {
  if (code < 1 || code >= kKeyCodeCount) return false;
  // The state is checked too, because a Peek since the poll may have taken in the key's release.
  return (keyState_[code] & 0x80) != 0 && pressedAtLastPoll_[code];
}

bool Keyboard::KeyTapShown(int code) const {
  if (code < 1 || code >= kKeyCodeCount) return false;
  return (keyState_[code] & 0x80) != 0 && releaseAfterPoll_[code];
}

int Keyboard::LearnKey() const {
  for (int code = 1; code <= 254; ++code) {
    // The lowest code wins when several keys are down, not the first one pressed.
    if (KeyDown(code) && !IsReservedKey(code)) return code;
  }
  return 0;
}

void Keyboard::HandleEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    const int code = SdlSymbolToKeyCode(event.key.keysym.sym);
    if (code <= 0) return;
    if (event.type == SDL_KEYDOWN) {
      keyState_[code] = 0x80;
      notYetPolled_[code] = true;
      // A new press cancels the held-back release of an earlier tap; otherwise the next poll could
      // end a key that is still held.
      releaseAfterPoll_[code] = false;
    } else if (notYetPolled_[code]) {
      // Down and up before a poll: the state stays 0x80, the next poll shows it, and the one after
      // clears it.
      releaseAfterPoll_[code] = true;
    } else {
      keyState_[code] = 0;
    }
  } else if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPINPUTFOCUS) && !event.active.gain) {
    // Keys let go while another window has the focus send no key-up here.
    Clear();
  }
}

void Keyboard::Clear() {
  keyState_.fill(0);
  notYetPolled_.fill(false);
  releaseAfterPoll_.fill(false);
  pressedAtLastPoll_.fill(false);
}

}  // namespace kv
