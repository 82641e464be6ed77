#pragma once
// Shared helpers for the input tests: SDL on the dummy video driver, key
// events pushed through SDL's queue, and a fresh input state per test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "input/input_state.h"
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
inline void ApplyKey(Keyboard& keyboard, SDLKey symbol, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = symbol;
  keyboard.HandleEvent(event);
}

// SDL video on the dummy driver, an input state of the test's own with an
// open keyboard and no joysticks, focus on.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartDummyVideo();
    input_.keyboard.Open(22);
    events_.PumpAndDispatchWindowEvents();  // drop whatever the driver queued
    input_.keyboard.Clear();
    events_.SetWindowFocus(true);
  }
  void TearDown() override {
    events_.PumpAndDispatchWindowEvents();
    input_.keyboard.Close();
    events_.SetWindowFocus(true);
  }
  WindowEvents events_;
  InputState input_{events_};
};

}  // namespace kv::testing
