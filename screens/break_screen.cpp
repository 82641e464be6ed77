/*
 * Steps the break through fade in, wait, fade out and done from the time and buttons passed to
 * Frame, taking presses only while it waits, and derives the black cover's alpha from that phase.
 */
#include "screens/break_screen.h"

#include <algorithm>

#include "input/menu_input.h"
#include "screens/break_screen_view.h"
#include "screens/screen_loop.h"

namespace kv {

// Goes from 255 at 0 ms through 127 at 1000 to 0 at 2000; the clamp holds 0 for later times.
int BreakCoverAlpha(std::uint32_t t) { return std::clamp(static_cast<int>(255 - t * 0.1275), 0, 255); }

void BreakScreen::Frame(std::uint32_t now, std::uint32_t buttons) {
  if (!started_) {
    started_ = true;
    start_ = now;
  }
  switch (phase_) {
    case Phase::kFadingIn:
      // Unsigned subtraction keeps the elapsed time right when the clock wraps.
      if (now - start_ >= kBreakFadeMs) phase_ = Phase::kWaiting;
      break;
    case Phase::kWaiting: {
      constexpr std::uint32_t kGoOn = kMenuStart | kMenuUpRight;
      if ((buttons & (kGoOn | (kGoOn << kMenuPlayer2Shift) | kMenuEscape)) != 0) {
        phase_ = Phase::kFadingOut;
        fadeOutStart_ = now;
      }
      break;
    }
    case Phase::kFadingOut:
      if (now - fadeOutStart_ >= kBreakFadeMs) phase_ = Phase::kDone;
      break;
    case Phase::kDone:
      break;
  }
}

int BreakScreen::CoverAlpha(std::uint32_t now) const {
  switch (phase_) {
    case Phase::kFadingIn:
      return BreakCoverAlpha(now - start_);
    case Phase::kWaiting:
      return 0;
    case Phase::kFadingOut:
      return 255 - BreakCoverAlpha(now - fadeOutStart_);
    case Phase::kDone:
      return 255;
  }
  return 255;
}

int ShowBreak(ScreenDevices& devices) {
  BreakScreen screen;
  BreakScreenView view(SkinOf(devices), devices.draw);
  RunScreenLoop(screen, view, devices);
  return 1;
}

}  // namespace kv
