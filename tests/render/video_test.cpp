// Video start-up and the frame: mode, caption, scaling switch, screen-saver
// setting, and events handed on (never dropped) when a frame is presented.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window_events.h"
#include "render/sprite.h"
#include "render/video.h"

namespace kv {
namespace {

// Record is a free function with no state of its own, so it stores events here. The list outlives
// each test, which is why a test clears it before counting.
std::vector<SDL_Event>& Received() {
  static std::vector<SDL_Event> events;
  return events;
}
void Record(const SDL_Event& event) { Received().push_back(event); }

// The fixture has the name of the type it tests, so the member's type needs the kv:: prefix.
// TearDown closes video even where a test has already closed it, so CloseVideo must accept a
// second call.
class Video : public ::testing::Test {
 protected:
  void TearDown() override { CloseVideo(video_); }
  kv::Video video_;
  AppWindow window_;
  WindowEvents events_;  // the test's own: focus and quit start fresh in each test
};

TEST_F(Video, OpensA640By480ModeWithTheCaption) {
  EXPECT_EQ(OpenAppWindow(video_, true, false), 1);
  VideoOptions options;
  ASSERT_EQ(Window_Init(video_, window_, options), 0);
  ASSERT_NE(window_.screen, nullptr);
  EXPECT_EQ(window_.screen, ScreenSurface(video_));
  EXPECT_EQ(window_.screen->w, 640);
  EXPECT_EQ(window_.screen->h, 480);
  const int depth = window_.screen->format->BitsPerPixel;
  EXPECT_TRUE(depth == 16 || depth == 32) << depth;
  char* title = nullptr;
  char* icon = nullptr;
  SDL_WM_GetCaption(&title, &icon);
  ASSERT_NE(title, nullptr);
  EXPECT_STREQ(title, "Kelvara (SDL)");
  EXPECT_TRUE(VideoStarted(video_));
  // Once video has started the window is not opened again.
  EXPECT_EQ(OpenAppWindow(video_, true, true), 1);
  EXPECT_EQ(ScreenSurface(video_), window_.screen);
}

TEST_F(Video, SixteenBitsWhenAsked) {
  VideoOptions options;
  options.colourDepth = 16;
  ASSERT_EQ(Window_Init(video_, window_, options), 0);
  EXPECT_EQ(window_.screen->format->BitsPerPixel, 16);
  // 0x07E0 is six green bits, so the mode is 5-6-5; a 5-5-5 mode would have 0x03E0.
  EXPECT_EQ(window_.screen->format->Gmask, 0x07E0u);
}

TEST_F(Video, ScaleSwitchSetsTheWindowScalingAndTheScreenSaverIsRestored) {
  // Starting from an unset variable makes "restored" mean unset again after CloseVideo.
  unsetenv("SDL_VIDEO_ALLOW_SCREENSAVER");
  VideoOptions options;
  options.windowScale = 2.0;
  ASSERT_EQ(Window_Init(video_, window_, options), 0);
  ASSERT_NE(std::getenv("SDL12COMPAT_WINDOW_SCALING"), nullptr);
  // The factor is written without decimals: 2.0 becomes "2".
  EXPECT_STREQ(std::getenv("SDL12COMPAT_WINDOW_SCALING"), "2");
  ASSERT_NE(std::getenv("SDL_VIDEO_ALLOW_SCREENSAVER"), nullptr);
  EXPECT_STREQ(std::getenv("SDL_VIDEO_ALLOW_SCREENSAVER"), "0");
  CloseVideo(video_);
  EXPECT_EQ(std::getenv("SDL_VIDEO_ALLOW_SCREENSAVER"), nullptr);
  // The environment belongs to the whole process, so the scaling is removed before other tests
  // open a window.
  unsetenv("SDL12COMPAT_WINDOW_SCALING");
}

TEST_F(Video, PresentHandsEveryPendingEventOn) {
  ASSERT_EQ(Window_Init(video_, window_, VideoOptions{}), 0);
  // Takes the events queued by start-up off the queue before the recorder is added, so the counts
  // cover the events pushed here.
  PumpWindowEvents(video_, events_);
  events_.AddWindowEventHandler(this, Record);
  Received().clear();
  for (SDLKey key : {SDLK_LEFT, SDLK_RIGHT, SDLK_RETURN}) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
  }
  SDL_Event focus{};
  focus.type = SDL_ACTIVEEVENT;
  focus.active.gain = 0;
  focus.active.state = SDL_APPINPUTFOCUS;
  ASSERT_EQ(SDL_PushEvent(&focus), 0);
  PresentFrame(video_, events_);
  int keys = 0;
  // Other events, such as the focus change, may be recorded too, so just the key presses are
  // counted.
  for (const SDL_Event& event : Received()) keys += event.type == SDL_KEYDOWN;
  EXPECT_EQ(keys, 3);
  EXPECT_FALSE(events_.WindowHasFocus());
  // The pump without presenting does the same.
  Received().clear();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 0);
  PumpWindowEvents(video_, events_);
  ASSERT_EQ(Received().size(), 1u);
  EXPECT_TRUE(events_.WindowQuitRequested());
}

TEST_F(Video, ClearScreenFillsTheBackBuffer) {
  ASSERT_EQ(Window_Init(video_, window_, VideoOptions{}), 0);
  ClearScreen(&video_, 10, 20, 30);
  SDL_LockSurface(window_.screen);
  Uint32 raw = 0;
  // The last pixel, (639, 479), shows that the fill reaches the far corner. It is read in the
  // screen's format and then turned back into 8-bit channels.
  std::memcpy(&raw, static_cast<std::uint8_t*>(window_.screen->pixels) + 479 * window_.screen->pitch + 639 * window_.screen->format->BytesPerPixel,
              window_.screen->format->BytesPerPixel);
  SDL_UnlockSurface(window_.screen);
  Uint8 r, g, b;
  SDL_GetRGB(raw, window_.screen->format, &r, &g, &b);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(g, 20);
  EXPECT_EQ(b, 30);
}

}  // namespace
}  // namespace kv
