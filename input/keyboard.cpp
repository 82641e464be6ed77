#include "input/keyboard.h"

#include <array>
#include <cstdint>

#include "common/log.h"
#include "input/key_codes.h"
#include "platform/window_events.h"

namespace kv {
namespace {

std::array<std::uint8_t, kKeyCodeCount> g_keyState{};
// A key pressed and let go between two polls would never be seen down; its
// release is held back until a poll has shown it, so that every tap counts
// once. Events arrive through any pump (presenting a frame pumps too), so a
// tap is "shown" by the first poll after it, not by the poll that pumped it.
std::array<bool, kKeyCodeCount> g_notYetPolled{};
std::array<bool, kKeyCodeCount> g_releaseAfterPoll{};
std::array<bool, kKeyCodeCount> g_pressedAtLastPoll{};
bool g_open = false;

void KeyEventHandler(const SDL_Event& event) { HandleKeyboardEvent(event); }

}  // namespace

int KeyboardCooperativeFlags(std::string_view commandLine) {
  auto has = [&](std::string_view text) { return commandLine.find(text) != std::string_view::npos; };
  int flags = 0;
  if (has("/key:exclusive")) flags |= kKeyExclusive;
  if (has("/key:nonexclusive")) flags |= kKeyNonExclusive;
  if (has("/key:fg")) flags |= kKeyForeground;
  if (has("/key:bg")) flags |= kKeyBackground;
  if (has("/key:nowin")) flags |= kKeyNoWinKey;
  if (flags == 0) flags = has("/key:win") ? (kKeyNonExclusive | kKeyForeground)
                                         : (kKeyNonExclusive | kKeyForeground | kKeyNoWinKey);
  if (flags == (kKeyExclusive | kKeyBackground) || flags == (kKeyExclusive | kKeyBackground | kKeyNoWinKey)) flags = 0;
  return flags;
}

int InitKeyboard(int cooperativeFlags) {
  SdlSymbolToKeyCode(0);  // builds the translation table now, not on the first key
  ClearKeyState();
  AddWindowEventHandler(KeyEventHandler);
  g_open = true;
  LogPrintf("Keyboard: SDL key events, cooperative flags %x (no effect with SDL)\n", cooperativeFlags);
  return 0;
}

void CloseKeyboard() {
  RemoveWindowEventHandler(KeyEventHandler);
  ClearKeyState();
  g_open = false;
}

bool KeyboardOpen() { return g_open; }

void PollKeyboard() {
  // Taps that the previous poll showed are over now.
  for (int code = 0; code < kKeyCodeCount; ++code) {
    if (g_releaseAfterPoll[code] && !g_notYetPolled[code]) {
      g_keyState[code] = 0;
      g_releaseAfterPoll[code] = false;
    }
  }
  PumpAndDispatchWindowEvents();
  g_pressedAtLastPoll = g_notYetPolled;
  g_notYetPolled.fill(false);
}

void PeekKeyboard() { PumpAndDispatchWindowEvents(); }

int KeyDown(int code) {
  if (code < 1 || code >= kKeyCodeCount) return 0;
  return g_keyState[code] & 0x80;
}

bool KeyPressedAtLastPoll(int code) {
  if (code < 1 || code >= kKeyCodeCount) return false;
  return (g_keyState[code] & 0x80) != 0 && g_pressedAtLastPoll[code];
}

bool KeyTapShown(int code) {
  if (code < 1 || code >= kKeyCodeCount) return false;
  return (g_keyState[code] & 0x80) != 0 && g_releaseAfterPoll[code];
}

int LearnKey() {
  for (int code = 1; code <= 254; ++code) {
    if (KeyDown(code) && !IsReservedKey(code)) return code;
  }
  return 0;
}

void HandleKeyboardEvent(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    const int code = SdlSymbolToKeyCode(event.key.keysym.sym);
    if (code <= 0) return;
    if (event.type == SDL_KEYDOWN) {
      g_keyState[code] = 0x80;
      g_notYetPolled[code] = true;
      g_releaseAfterPoll[code] = false;
    } else if (g_notYetPolled[code]) {
      g_releaseAfterPoll[code] = true;
    } else {
      g_keyState[code] = 0;
    }
  } else if (event.type == SDL_ACTIVEEVENT && (event.active.state & SDL_APPINPUTFOCUS) && !event.active.gain) {
    // Keys let go while another window has the focus send no key-up here.
    ClearKeyState();
  }
}

void ClearKeyState() {
  g_keyState.fill(0);
  g_notYetPolled.fill(false);
  g_releaseAfterPoll.fill(false);
  g_pressedAtLastPoll.fill(false);
}

}  // namespace kv
