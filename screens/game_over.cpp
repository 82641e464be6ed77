/*
 * Ends a game in one of two ways: the credits callback when nobody failed, or a timed text with an
 * announcer line. GameOverRun holds the clock that ends the loop, GameOverDraw holds the images,
 * and both are handed to RunScreenLoop.
 */
#include "screens/game_over.h"

#include <algorithm>

#include "audio/sound_effects_variants.h"
#include "screens/game_over_view.h"
#include "screens/screen_loop.h"

namespace kv {

// The slope 0.51 is 255 / 500, one full fade in half a second. At 250 ms the alpha is 127, and at
// 2750 it is 127 again on the way down.
int GameOverAlpha(std::uint32_t t) {
  double a = 255.0;
  if (t < 500) {
    a = t * 0.51;
  } else if (t >= 2500) {
    a = t >= 3000 ? 0.0 : (3000.0 - t) * 0.51;
  }
  return std::clamp(static_cast<int>(a), 0, 255);
}

namespace {

// The text's four seconds; the buttons are read (keeping the focus and
// repeat state current) and dropped.
class GameOverRun {
 public:
  void Frame(std::uint32_t t, std::uint32_t /*buttons*/) { t_ = t; }
  bool Done() const { return GameOverDone(t_); }

 private:
  std::uint32_t t_ = 0;
};

// Loads on construction and frees on destruction; copying is barred because two copies would free
// the same images.
struct GameOverDraw {
  Skin& skin;
  GameOverImages images;
  explicit GameOverDraw(Skin& s) : skin(s) { LoadGameOverImages(skin, images); }
  ~GameOverDraw() { FreeGameOverImages(images); }
  GameOverDraw(const GameOverDraw&) = delete;
  GameOverDraw& operator=(const GameOverDraw&) = delete;
  void Draw(const GameOverRun&, std::uint32_t t) { DrawGameOver(skin, t, &images); }
};

}  // namespace

int ShowGameOver(int failed, ScreenDevices& devices, const std::function<int()>& rollCredits) {
  Skin& skin = SkinOf(devices);
  // An empty callback gives 0 instead of being called, which would throw.
  if (failed == 0) return rollCredits ? rollCredits() : 0;
  ScreenSounds& sounds = SoundsOf(devices);
  sounds.Announcer(kLineOverFail);
  GameOverRun run;
  GameOverDraw view(skin);
  // The game-over text stands alone: no frame-rate count.
  ScreenDevices gameOverDevices = devices;
  // Set on a copy, so the caller's devices keep their own setting.
  gameOverDevices.showFrameRate = false;
  RunScreenLoop(run, view, gameOverDevices);
  sounds.StopAnnouncer();
  return 1;
}

}  // namespace kv
