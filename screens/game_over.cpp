#include "screens/game_over.h"

#include <algorithm>

#include "audio/sound_effects_variants.h"
#include "input/menu_input.h"
#include "platform/clock.h"
#include "platform/frame_clock.h"
#include "render/video.h"
#include "screens/credits.h"
#include "screens/game_over_view.h"

namespace kv {

int GameOverAlpha(std::uint32_t t) {
  double a = 255.0;
  if (t < 500) {
    a = t * 0.51;
  } else if (t >= 2500) {
    a = t >= 3000 ? 0.0 : (3000.0 - t) * 0.51;
  }
  return std::clamp(static_cast<int>(a), 0, 255);
}

int ShowGameOver(int failed) {
  if (failed == 0) return ShowCredits();
  PlayAnnouncerLine(kLineOverFail, false);
  const std::uint32_t start = SystemMilliseconds();
  for (;;) {
    const std::uint32_t t = SystemMilliseconds() - start;
    if (GameOverDone(t)) break;
    DrawGameOver(t);
    GameFrameClock().WaitForTick();
    PresentFrame();
    ReadMenuInput(kMenuModeBoth, t);  // keeps the focus and repeat state current
  }
  StopAnnouncerStream();
  return 1;
}

}  // namespace kv
