// The playfield's numbers: judgement and combo pop sizes, receptor press
// frames, finished-player fade, Appear opacity, flash phases; and the note
// passes' bookkeeping (finished notes leave, the first live note moves on).
#include "gameplay/playfield.h"

#include <gtest/gtest.h>

#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "gameplay/timing.h"

namespace kv {
namespace {

// Checks the playfield by comparing results with fixed tables, mostly at the frames and heights
// where a value changes. Times are passed in as plain numbers, so no clock is needed and each
// boundary can be hit exactly. The receptor tests fill in panels, lane base and scroll first,
// because SetUpPlayfield derives places and frame bases from them. UpdateReceptors and FinishNotes
// then change that same PlayerPlay, so the order of calls inside those tests matters.
TEST(Playfield, JudgementTextGrowsSettlesAndStays) {
  struct Case {
    int e, width, height, alpha;
  };
  // The text overshoots before it settles: 122 wide at 0, 188 at 125, back to 175 by 150. Opacity
  // climbs by one per unit of time at first, from 105 at 0 to 230 at 125.
  const Case cases[] = {{0, 122, 24, 105}, {125, 188, 37, 230}, {140, 180, 36, 255}, {150, 175, 35, 255},
                        {1199, 175, 35, 255}};
  for (const Case& c : cases) {
    const PopSize pop = JudgementPop(c.e);
    EXPECT_EQ(pop.width, c.width) << c.e;
    EXPECT_EQ(pop.height, c.height) << c.e;
    EXPECT_EQ(pop.alpha, c.alpha) << c.e;
  }
}

TEST(Playfield, ComboDigitsGrowWithTheCombo) {
  EXPECT_EQ(ComboDigitPop(500, 4).width, 34);
  EXPECT_EQ(ComboDigitPop(500, 4).height, 45);
  EXPECT_EQ(ComboDigitPop(500, 1000).width, 44);
  EXPECT_EQ(ComboDigitPop(500, 1000).height, 58);
  EXPECT_EQ(ComboDigitPop(500, 5000).width, 44);  // level stops at 10
}

TEST(Playfield, ReceptorPressShowsFramesTwoOneZeroThenPlain) {
  PlayerPlay p;
  p.panels = 4;
  p.laneBaseX = 175;
  SetUpPlayfield(p);
  // Lanes are 70 pixels apart, so lane 1 stands at 175 + 70 = 245, and with three images per lane
  // its frames start at 3.
  EXPECT_EQ(p.receptors[1].x, 245);
  EXPECT_EQ(p.receptors[1].y, kReceptorYStandard);
  EXPECT_EQ(p.receptors[1].frameBase, 3);
  p.receptors[1].pressTime = 1000;
  p.receptors[1].flash = 1;
  const struct {
    std::uint32_t now;
    int image;
  } steps[] = {{1000, 5}, {1049, 5}, {1050, 4}, {1100, 3}, {1149, 3}, {1150, 3}};
  // Each frame lasts 50 ms and counts down to the base: 3 + 2, 3 + 1, 3 + 0. The plain image is
  // also 3, so the picture alone can't tell 1149 from 1150; the flash checks below do that.
  for (const auto& s : steps) EXPECT_EQ(ReceptorImage(p, 1, s.now), s.image) << s.now;
  // The rules switch the flash off once its frames are over.
  UpdateReceptors(p, TimingState{}, 1149);
  EXPECT_EQ(p.receptors[1].flash, 1);
  UpdateReceptors(p, TimingState{}, 1150);
  EXPECT_EQ(p.receptors[1].flash, 0);
}

TEST(Playfield, SoloAndReverseReceptorPlaces) {
  PlayerPlay p;
  p.panels = 6;
  p.laneBaseX = 115;
  p.modifiers[kModScroll] = kReverse;
  SetUpPlayfield(p);
  // In units of 70 pixels from 115 the lanes stand at 0, 2, 3, 5, 1 and 4: the last two indexes
  // belong to the inner columns, not to the right edge.
  const int expected[6] = {115, 255, 325, 465, 185, 395};
  for (int r = 0; r < 6; ++r) {
    EXPECT_EQ(p.receptors[static_cast<std::size_t>(r)].x, expected[r]) << r;
    EXPECT_EQ(p.receptors[static_cast<std::size_t>(r)].y, kReceptorYReverse);
    EXPECT_EQ(p.receptors[static_cast<std::size_t>(r)].frameBase, 3 * r);  // SOLO keeps its own columns
    EXPECT_EQ(p.freezeResults[static_cast<std::size_t>(r)].x, expected[r]);
    EXPECT_EQ(p.freezeResults[static_cast<std::size_t>(r)].state, -1);
  }
}

TEST(Playfield, BeatFlashLightsEveryReceptorNearTheBeat) {
  PlayerPlay p;
  p.panels = 8;
  p.laneBaseX = 46;
  SetUpPlayfield(p);
  TimingState t;
  t.beatPhase = 50;
  UpdateReceptors(p, t, 0);
  EXPECT_EQ(p.receptorBeatFlash, 1);
  // Receptor 5 of 8 uses the images of lane 1, and the beat flash moves it six lane sets on: (1 +
  // 6) * 3 = 21 instead of 3.
  EXPECT_EQ(p.receptors[5].frameBase, (1 + 6) * 3);  // second pad's Down
  t.beatPhase = 500;
  UpdateReceptors(p, t, 0);
  EXPECT_EQ(p.receptorBeatFlash, 0);
  EXPECT_EQ(p.receptors[5].frameBase, 3);
  // Inside a stop the receptors keep their state.
  t.beatPhase = 10;
  // Phase 10 would light the receptors outside a stop. The flash is off from the update before, so
  // staying at 0 shows that the stop froze it.
  t.insideStop = true;
  UpdateReceptors(p, t, 0);
  EXPECT_EQ(p.receptorBeatFlash, 0);
  // Dark: nothing happens at all.
  t.insideStop = false;
  p.modifiers[kModDark] = 1;
  UpdateReceptors(p, t, 0);
  EXPECT_EQ(p.receptorBeatFlash, 0);
}

TEST(Playfield, FinishedPlayerFadesToGreyThenBlackThenOut) {
  struct Case {
    int d;
    std::int32_t colour;
    int alpha;
  };
  // Grey falls from full to black between 500 and 1000: at 600 it is 255 * 400 / 500 = 204, or
  // 0xCC. Only then does opacity drop, over the next 500: at 1250 it is 127.5, cut to 127.
  const Case cases[] = {{0, 0xFFFFFF, 255},  {500, 0xFFFFFF, 255}, {600, 0xCCCCCC, 255},
                        {1000, 0, 255},      {1001, 0, 254},      {1250, 0, 127},
                        {1500, 0, 0},        {4000, 0, 0}};
  for (const Case& c : cases) {
    const PlayerFade f = FadeAfter(c.d);
    EXPECT_EQ(f.colour, c.colour) << c.d;
    EXPECT_EQ(f.alpha, c.alpha) << c.d;
  }
}

TEST(Playfield, AppearOpacityByHeight) {
  struct Case {
    int appear;
    bool reverse;
    int y, opacity;
  };
  // Hidden and Sudden change by two per pixel: Sudden at 200 gives 2 * (256 - 200) = 112. Reverse
  // is not a plain mirror for them, as Sudden at 200 then gives 118. The Stealth rows do mirror
  // about 411: heights 40 and 371 both give 127.
  const Case cases[] = {
      {kVisible, false, 10, 255}, {kHidden, false, 127, 0},   {kHidden, false, 192, 128},  {kHidden, false, 300, 255},
      {kSudden, false, 128, 255}, {kSudden, false, 200, 112}, {kSudden, false, 257, 0},    {kStealth, false, 56, 0},
      {kStealth, false, 40, 127}, {kStealth, false, 24, 255}, {kHidden, true, 269, 0},     {kHidden, true, 200, 136},
      {kHidden, true, 140, 255},  {kSudden, true, 300, 255},  {kSudden, true, 200, 118},   {kSudden, true, 140, 0},
      {kStealth, true, 355, 0},   {kStealth, true, 371, 127}, {kStealth, true, 400, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(AppearOpacity(c.appear, c.reverse, c.y), c.opacity) << c.appear << " " << c.y;
}

TEST(Playfield, FlashLastsHalfABeatInFourPhases) {
  EXPECT_EQ(FlashPhase(1000, 1000, 500.0), 0);
  EXPECT_EQ(FlashPhase(1063, 1000, 500.0), 0);
  // At 500 ms a beat the first step comes at 64 ms and the end at 256 ms, just past the exact 62.5
  // and 250. Phase 4 means the flash is over, one past the last drawn phase.
  EXPECT_EQ(FlashPhase(1064, 1000, 500.0), 1);
  EXPECT_EQ(FlashPhase(1255, 1000, 500.0), 3);
  EXPECT_EQ(FlashPhase(1256, 1000, 500.0), 4);
}

TEST(Playfield, MinePulsesOnceABeatAndHoldsInsideAStop) {
  struct Case {
    const char* name;
    double position;  // sixteenths
    bool insideStop;
    double stopPosition;
    int frame;
  };
  // The frame is twice the position, rounded down, modulo 8. Before the first beat the remainder
  // must still come out positive: -13 gives -26, which wraps to 6.
  const Case cases[] = {
      {"on the first beat", 0.0, false, 0.0, 0},
      {"just before the next eighth of the beat", 0.49, false, 0.0, 0},
      {"an eighth of the beat on", 0.5, false, 0.0, 1},
      {"one sixteenth on", 1.0, false, 0.0, 2},
      {"last eighth of the beat", 3.99, false, 0.0, 7},
      {"the next beat starts the pulse again", 4.0, false, 0.0, 0},
      {"half way through a later beat", 42.0, false, 0.0, 4},
      {"before the first beat", -0.5, false, 0.0, 7},
      {"far before the first beat", -13.0, false, 0.0, 6},
      {"a stop holds the frame of its position", 75.0, true, 70.5, 5},
      {"a stop on a beat", 75.0, true, 68.0, 0},
  };
  for (const Case& c : cases) {
    TimingState t;
    t.position = c.position;
    t.insideStop = c.insideStop;
    if (c.insideStop) {
      // nextStop picks the second stop, and the first is there to catch a wrong index. With 70.5
      // the frame is 141 modulo 8 = 5, while the running position 75 would give 6 and the first
      // stop 2.
      t.stops = {Stop{1.0, 100.0, false}, Stop{c.stopPosition, 500.0, false}};
      t.nextStop = 1;
    }
    EXPECT_EQ(MineFrame(t), c.frame) << c.name;
  }
}

TEST(Playfield, MineExplosionRunsTheFourFlashPhasesIn200MsFadingInTheLast) {
  struct Case {
    std::int64_t e;
    bool shown;
    int phase, alpha;
  };
  // Phases last 50 ms. In the last one the faded part is cut to a whole number and then taken from
  // 255: at 199 that is 255 - 249 = 6, so the opacity has not reached 0 while the explosion is
  // still shown.
  const Case cases[] = {{-1, false, 0, 0},   {0, true, 0, 255},   {49, true, 0, 255},  {50, true, 1, 255},
                        {100, true, 2, 255}, {149, true, 2, 255}, {150, true, 3, 255}, {175, true, 3, 128},
                        {199, true, 3, 6},   {200, false, 0, 0},  {5000, false, 0, 0}};
  for (const Case& c : cases) {
    const MineExplosion x = MineExplosionAt(c.e);
    EXPECT_EQ(x.shown, c.shown) << c.e;
    // Phase and opacity have no meaning once nothing is shown, so the zeros in those rows are not
    // checked.
    if (!c.shown) continue;
    EXPECT_EQ(x.phase, c.phase) << c.e;
    EXPECT_EQ(x.alpha, c.alpha) << c.e;
  }
}

TEST(Playfield, FinishedNotesLeaveAndTheFirstLiveNoteMovesOn) {
  PlayerPlay p;
  p.joined = 1;
  p.panels = 4;
  p.pixelsPerBeat = 64;
  SetUpPlayfield(p);
  p.chart.notes.resize(4);
  for (Note& n : p.chart.notes) {
    n.visible = 1;
    n.kind = kTap;
  }
  // 0: a hit flash that is over; 1: a judged tap above the screen; 2: an
  // unjudged tap above the screen (never removed here); 3: a tap to come.
  p.chart.notes[0].kind = kJudged;
  // Marked at 0 and looked at at 2000, far longer than the roughly half-beat flash at 500 ms a
  // beat.
  p.chart.notes[0].markTime = 0;
  p.chart.notes[1].grade = kMiss;
  p.chart.notes[1].y = -65;
  p.chart.notes[2].y = -200;
  p.chart.notes[3].y = 300;
  p.firstLiveNote = 0;
  p.lastNoteOnScreen = 3;
  StageJudge judge;
  TimingState t;
  t.msPerBeat = 500;
  FinishNotes(p, judge, t, 2000);
  EXPECT_EQ(p.chart.notes[0].kind, kGone);
  EXPECT_EQ(p.chart.notes[1].kind, kGone);
  EXPECT_EQ(p.chart.notes[2].kind, kTap);
  // The index passes the two notes that are gone and stops at the unjudged tap, even though that
  // tap is higher above the screen than note 1.
  EXPECT_EQ(p.firstLiveNote, 2);
}

}  // namespace
}  // namespace kv
