// The playfield on the dummy screen with the shipped Default skin: what is
// drawn lands where the layout puts it, and Dark leaves the receptors out.
#include <SDL.h>

#include <cstring>

#include "gameplay/playfield.h"
#include "gameplay/timing.h"
#include "../stage/stage_test_support.h"

namespace kv::test {
namespace {

class PlayfieldDrawTest : public StageTest {
 protected:
  // Pixels that are not black inside (x, y, w, h).
  int Lit(int x0, int y0, int w, int h) {
    SDL_Surface* screen = ScreenSurface();
    UnlockScreen();
    SDL_LockSurface(screen);
    int lit = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch +
                              x * screen->format->BytesPerPixel,
                    screen->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(raw, screen->format, &r, &g, &b);
        lit += (r | g | b) > 16;
      }
    }
    SDL_UnlockSurface(screen);
    return lit;
  }
  PlayerPlay& Player() {
    JoinSingle(0, 0, 3);
    player_ = PlayerPlay(players_[0]);
    SetUpPlayfield(player_);
    return player_;
  }
  PlayerPlay player_;
};

TEST_F(PlayfieldDrawTest, ReceptorsStandInTheirLanesUnlessDark) {
  PlayerPlay& p = Player();
  ClearScreen(0, 0, 0);
  DrawReceptors(p, 0);
  for (int r = 0; r < 4; ++r) EXPECT_GT(Lit(p.receptors[static_cast<std::size_t>(r)].x, 55, 64, 64), 200) << r;
  EXPECT_EQ(Lit(0, 200, 640, 200), 0);
  ClearScreen(0, 0, 0);
  p.modifiers[kModDark] = 1;
  DrawReceptors(p, 0);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
}

TEST_F(PlayfieldDrawTest, JudgementTextIsCentredOnTheLanesAndGoesAfterItsTime) {
  PlayerPlay& p = Player();
  p.lastGrade = kPerfect;
  p.lastGradeImage = kPerfect;
  p.lastGradeTime = 1000;
  ClearScreen(0, 0, 0);
  DrawJudgement(p, 1500);  // 175 x 35 centred on (160, 187)
  EXPECT_GT(Lit(73, 170, 175, 35), 500);
  EXPECT_EQ(Lit(0, 0, 640, 165), 0);
  EXPECT_EQ(Lit(260, 165, 380, 50), 0);
  ClearScreen(0, 0, 0);
  DrawJudgement(p, 2200);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
}

TEST_F(PlayfieldDrawTest, ComboShowsFromFourAndNeverInTestPlay) {
  PlayerPlay& p = Player();
  p.lastGradeTime = 0;
  p.combo = 3;
  ClearScreen(0, 0, 0);
  DrawCombo(p, 500, false);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
  p.combo = 4;
  DrawCombo(p, 500, true);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
  DrawCombo(p, 500, false);
  EXPECT_GT(Lit(0, 250, 320, 60), 300);
}

}  // namespace
}  // namespace kv::test
