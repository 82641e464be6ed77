#pragma once
// Shared helpers for the input tests: SDL on the dummy video driver, key
// events pushed through SDL's queue, and a clean input state per test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/joysticks.h"
#include "input/keyboard.h"
#include "input/menu_input.h"
#include "platform/window_events.h"

namespace kv::testing {

inline void StartDummyVideo() {
  static bool started = false;
  if (started) return;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_NE(SDL_SetVideoMode(64, 48, 0, SDL_SWSURFACE), nullptr) << SDL_GetError();
  started = true;
}

inline void PushKey(SDLKey symbol, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = symbol;
  ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

inline void PushFocus(bool gained) {
  SDL_Event event{};
  event.type = SDL_ACTIVEEVENT;
  event.active.gain = gained ? 1 : 0;
  event.active.state = SDL_APPINPUTFOCUS;
  ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

// Applies a key event directly, without the queue.
inline void ApplyKey(SDLKey symbol, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = symbol;
  HandleKeyboardEvent(event);
}

// SDL video on the dummy driver, an open keyboard, no joysticks, focus on.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDummyVideo();
    InitKeyboard(22);
    PumpAndDispatchWindowEvents();  // drop whatever the driver queued
    ClearKeyState();
    JoystickStates().clear();
    SetWindowFocus(true);
    ResetMenuInput();
    SetMenuPlayers(MenuPlayers{});
  }
  void TearDown() override {
    PumpAndDispatchWindowEvents();
    CloseKeyboard();
    JoystickStates().clear();
    SetWindowFocus(true);
    ResetMenuInput();
  }
};

}  // namespace kv::testing
