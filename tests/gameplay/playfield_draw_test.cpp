// The playfield on the dummy screen with the shipped Default skin: what is
// drawn lands where the layout puts it, Dark leaves the receptors out, a mine
// shows the mine image of the beat and goes off in a flash at its receptor.
#include <SDL.h>

#include <cstring>
#include <vector>

#include "gameplay/playfield.h"
#include "gameplay/timing.h"
#include "render/arrow_set.h"
#include "../stage/stage_test_support.h"

namespace kv::test {
namespace {

class PlayfieldDrawTest : public StageTest {
 protected:
  // Pixels inside (x, y, w, h) for which counted(r, g, b) holds.
  template <typename Counted>
  int CountPixels(int x0, int y0, int w, int h, Counted counted) {
    SDL_Surface* screen = ScreenSurface(video_);
    UnlockScreen(video_);
    SDL_LockSurface(screen);
    int count = 0;
    for (int y = y0; y < y0 + h; ++y) {
      for (int x = x0; x < x0 + w; ++x) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch +
                              x * screen->format->BytesPerPixel,
                    screen->format->BytesPerPixel);
        Uint8 r, g, b;
        SDL_GetRGB(raw, screen->format, &r, &g, &b);
        count += counted(r, g, b) ? 1 : 0;
      }
    }
    SDL_UnlockSurface(screen);
    return count;
  }
  // Pixels that are not black inside (x, y, w, h).
  int Lit(int x0, int y0, int w, int h) {
    return CountPixels(x0, y0, w, h, [](int r, int g, int b) { return (r | g | b) > 16; });
  }
  PlayerPlay& Player() {
    JoinSingle(0, 0, 3);
    player_ = PlayerPlay(players_[0]);
    SetUpPlayfield(player_);
    return player_;
  }
  // The screen's pixels inside (x, y, 64, 64), row by row.
  std::vector<std::uint32_t> Cell(int x0, int y0) {
    SDL_Surface* screen = ScreenSurface(video_);
    UnlockScreen(video_);
    SDL_LockSurface(screen);
    std::vector<std::uint32_t> cell;
    for (int y = y0; y < y0 + 64; ++y) {
      for (int x = x0; x < x0 + 64; ++x) {
        std::uint32_t raw = 0;
        std::memcpy(&raw, static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch +
                              x * screen->format->BytesPerPixel,
                    screen->format->BytesPerPixel);
        cell.push_back(raw);
      }
    }
    SDL_UnlockSurface(screen);
    return cell;
  }
  // Pixels inside (x, y, w, h) whose red stands well above green and blue.
  int Reddish(int x0, int y0, int w, int h) {
    return CountPixels(x0, y0, w, h, [](int r, int g, int b) { return r > 96 && r > g + 40 && r > b + 40; });
  }
  // One note on the screen at (receptor x of its column, y).
  static Note OneNote(const PlayerPlay& p, int column, int y, std::uint8_t special) {
    Note n;
    n.column = static_cast<std::uint8_t>(column);
    n.x = p.receptors[static_cast<std::size_t>(column)].x;
    n.y = y;
    n.visible = 1;
    n.kind = kTap;
    n.imageIndex = 16 * column;  // the note set's first cell of the column
    n.special = special;
    return n;
  }
  PlayerPlay player_;
};

TEST_F(PlayfieldDrawTest, AMineShowsTheMineImageOfTheBeatAndAFakeAnArrow) {
  EnsureSkinSheets(skin_, {SkinSheet::kMines});
  LoadArrowSet(skin_.video, skin_.arrows, skin_.Name(), kArrowSetNote);
  struct Case {
    const char* name;
    std::uint8_t special;
    double position;   // the chart's, in sixteenths
    bool insideStop;
    int mineFrame;     // the mine image expected, -1 for the step arrow
  };
  const Case cases[] = {
      {"mine on the beat", kNoteMine, 8.0, false, 0},
      {"mine a sixteenth later", kNoteMine, 9.0, false, 2},
      {"mine on the last eighth of the beat", kNoteMine, 11.5, false, 7},
      {"mine held by a stop at 10", kNoteMine, 13.0, true, 4},
      {"fake", kNoteFake, 9.0, false, -1},
      {"ordinary tap", kNoteOrdinary, 9.0, false, -1},
  };
  // A note in full view: fade alpha 255 x Appear opacity 255 / 256.
  constexpr int kFullOpacity = 254;
  PlayerPlay& p = Player();
  const int x = p.receptors[1].x, y = 200;
  for (const Case& c : cases) {
    TimingState t;
    t.position = c.position;
    t.arrowFrame = static_cast<int>(c.position) % 16;
    t.heldArrowFrame = t.arrowFrame;
    t.insideStop = c.insideStop;
    if (c.insideStop) t.stops = {Stop{10.0, 500.0, false}};
    p.chart.notes = {OneNote(p, 1, y, c.special)};
    p.firstLiveNote = 0;
    p.lastNoteOnScreen = 0;
    ClearScreen(&video_, 0, 0, 0);
    DrawNotes(skin_, p, t, 0);
    const std::vector<std::uint32_t> drawn = Cell(x, y);

    ClearScreen(&video_, 0, 0, 0);
    if (c.mineFrame >= 0) {
      Sprite& mine = skin_.images.mines[static_cast<std::size_t>(c.mineFrame)];
      mine.SetPosition(x, y);
      mine.SetAlpha(kFullOpacity);
      mine.SetColour(0xFFFFFF);
      mine.DrawPlain();
    } else {
      DrawStepArrow(skin_.arrows, 16, 0, x, y, kFullOpacity, 0xFFFFFF, t.arrowFrame);
    }
    EXPECT_EQ(drawn, Cell(x, y)) << c.name;
    EXPECT_GT(Lit(x, y, 64, 64), 400) << c.name;
    // Nothing beside the note's own cell.
    EXPECT_EQ(Lit(0, 0, 640, y), 0) << c.name;
    EXPECT_EQ(Lit(0, y + 64, 640, 480 - y - 64), 0) << c.name;
    // Round and red: a mine never passes for the arrow of its column.
    if (c.mineFrame >= 0) {
      EXPECT_GT(Reddish(x, y, 64, 64), 150) << c.name;
    }
  }
  // The frames differ from each other and from the arrow.
  ClearScreen(&video_, 0, 0, 0);
  DrawStepArrow(skin_.arrows, 16, 0, x, y, 255, 0xFFFFFF, 1);
  const std::vector<std::uint32_t> arrow = Cell(x, y);
  std::vector<std::vector<std::uint32_t>> frames;
  for (Sprite& mine : skin_.images.mines) {
    ClearScreen(&video_, 0, 0, 0);
    mine.SetPosition(x, y);
    mine.DrawPlain();
    frames.push_back(Cell(x, y));
    EXPECT_NE(frames.back(), arrow);
  }
  EXPECT_NE(frames[0], frames[4]);
  EXPECT_NE(frames[2], frames[7]);
}

TEST_F(PlayfieldDrawTest, AMineGoesOffInAShortRedFlashAtItsReceptor) {
  EnsureSkinSheets(skin_, {SkinSheet::kFlash});
  struct Case {
    const char* name;
    bool reverse;
    bool dark;
    std::int32_t mineTime;
    std::uint32_t now;
    bool flash;
  };
  const Case cases[] = {
      {"as it goes off", false, false, 1000, 1000, true},
      {"a little later", false, false, 1000, 1120, true},
      {"over after 200 ms", false, false, 1000, 1200, false},
      {"not yet", false, false, 1000, 999, false},
      {"no mine gone off", false, false, -1, 1000, false},
      {"reverse scroll, at the lower receptors", true, false, 1000, 1050, true},
      {"with Dark, the receptors hidden", false, true, 1000, 1050, true},
  };
  for (const Case& c : cases) {
    JoinSingle(0, 0, 3);
    players_[0].modifiers[kModScroll] = c.reverse ? kReverse : 0;
    players_[0].modifiers[kModDark] = c.dark ? 1 : 0;
    player_ = PlayerPlay(players_[0]);
    SetUpPlayfield(player_);
    PlayerPlay& p = player_;
    p.receptors[2].mineTime = c.mineTime;
    const int rx = p.receptors[2].x, ry = p.receptors[2].y;
    ClearScreen(&video_, 0, 0, 0);
    DrawMineExplosions(skin_, p, c.now);
    const int around = Reddish(rx - 8, ry - 8, 80, 80);
    if (c.flash) {
      EXPECT_GT(around, 400) << c.name;
      EXPECT_EQ(Lit(0, 0, rx - 8, 480), 0) << c.name;       // the other columns stay dark
      EXPECT_EQ(Lit(rx + 72, 0, 640 - rx - 72, 480), 0) << c.name;
    } else {
      EXPECT_EQ(Lit(0, 0, 640, 480), 0) << c.name;
    }
  }
  // Fading: fewer bright pixels late in the flash than early.
  PlayerPlay& p = Player();
  p.receptors[0].mineTime = 0;
  ClearScreen(&video_, 0, 0, 0);
  DrawMineExplosions(skin_, p, 10);
  const int early = Reddish(p.receptors[0].x - 8, p.receptors[0].y - 8, 80, 80);
  ClearScreen(&video_, 0, 0, 0);
  DrawMineExplosions(skin_, p, 190);
  const int late = Reddish(p.receptors[0].x - 8, p.receptors[0].y - 8, 80, 80);
  EXPECT_LT(late, early);
}

TEST_F(PlayfieldDrawTest, ReceptorsStandInTheirLanesUnlessDark) {
  PlayerPlay& p = Player();
  ClearScreen(&video_, 0, 0, 0);
  DrawReceptors(skin_, p, 0);
  for (int r = 0; r < 4; ++r) EXPECT_GT(Lit(p.receptors[static_cast<std::size_t>(r)].x, 55, 64, 64), 200) << r;
  EXPECT_EQ(Lit(0, 200, 640, 200), 0);
  ClearScreen(&video_, 0, 0, 0);
  p.modifiers[kModDark] = 1;
  DrawReceptors(skin_, p, 0);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
}

TEST_F(PlayfieldDrawTest, JudgementTextIsCentredOnTheLanesAndGoesAfterItsTime) {
  PlayerPlay& p = Player();
  p.lastGrade = kPerfect;
  p.lastGradeImage = kPerfect;
  p.lastGradeTime = 1000;
  ClearScreen(&video_, 0, 0, 0);
  DrawJudgement(skin_, p, 1500);  // 175 x 35 centred on (160, 187)
  EXPECT_GT(Lit(73, 170, 175, 35), 500);
  EXPECT_EQ(Lit(0, 0, 640, 165), 0);
  EXPECT_EQ(Lit(260, 165, 380, 50), 0);
  ClearScreen(&video_, 0, 0, 0);
  DrawJudgement(skin_, p, 2200);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
}

TEST_F(PlayfieldDrawTest, ComboShowsFromFourAndNeverInTestPlay) {
  PlayerPlay& p = Player();
  p.lastGradeTime = 0;
  p.combo = 3;
  ClearScreen(&video_, 0, 0, 0);
  DrawCombo(skin_, p, 500, false);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
  p.combo = 4;
  DrawCombo(skin_, p, 500, true);
  EXPECT_EQ(Lit(0, 0, 640, 480), 0);
  DrawCombo(skin_, p, 500, false);
  EXPECT_GT(Lit(0, 250, 320, 60), 300);
}

}  // namespace
}  // namespace kv::test
