// Judgement: windows, press matching, passed-over notes, jumps, freeze
// arrows, combo types, dance points and the nonstop rules.
#include <gtest/gtest.h>

#include "gameplay/judge.h"
#include "gameplay/player_play.h"
#include "gameplay/score.h"
#include "gameplay/timing.h"
#include "tests/gameplay/play_test_charts.h"

namespace kv {
namespace {

using testing::FinishHandChart;
using testing::HandNote;
using testing::SetUpPlayer;

// Drives the judge with hand-made charts and exact song times, then checks grades, counts, combo,
// life, dance points and announcements. JudgeBench builds the chart, player and stage; its Frame
// call sets the panels and song position, lets JudgePlayer grade, and then completes freeze arrows
// whose end has passed. Grades, combo and held panels persist in the bench, so a test plays its
// frames in rising time. Notes are given in quarter beats, 125 ms each at this tempo.
constexpr std::uint16_t kLeftBit = 0x4, kDownBit = 0x2, kRightBit = 0x8;

// One player at 120 BPM (500 ms per beat; position 8 = 1000 ms), judged
// frame by frame at song times the test chooses.
struct JudgeBench {
  PlayerPlay players[2];
  TimingState timing;
  StageJudge judge;

  // The player is set up before the chart is finished because note coordinates come from its lane
  // and speed, and the play state is reset once the chart stands. judge.players points into this
  // same object, so a copied bench would still judge the original's players.
  explicit JudgeBench(std::vector<HandNote> notes, std::uint8_t comboType = 1) {
    PlayerPlay& p = players[0];
    SetUpPlayer(p, 1, 120);
    FinishHandChart(p, std::move(notes));
    p.chart.comboType = comboType;
    ResetPlayState(p, true, true);
    timing.tempo = 120;
    timing.msPerBeat = 500;
    judge.players = players;
    judge.playerCount = 2;
    judge.lifeTable = MakeLifeTable(4, 1, 3);
  }
  PlayerPlay& P() { return players[0]; }
  Note& N(int i) { return P().chart.notes[static_cast<std::size_t>(i)]; }

  // A frame at song time `ms`: panels in `press` go down, in `release` up.
  void Frame(double ms, std::uint16_t press = 0, std::uint16_t release = 0) {
    PlayerPlay& p = P();
    // The set is replaced on every frame, so a press lasts one frame, while held stays set until a
    // later frame releases the column.
    p.pressedSet = press;
    for (int c = 0; c < 4; ++c) {
      if (press & ColumnBit(c)) p.held[static_cast<std::size_t>(c)] = 1;
      if (release & ColumnBit(c)) p.held[static_cast<std::size_t>(c)] = 0;
    }
    timing.songTime = ms;
    timing.position = ms * 4 / timing.msPerBeat;
    // The clock runs 5000 ms ahead of the song, so stored times show which of the two was used.
    const auto now = static_cast<std::uint32_t>(ms + 5000);
    BeginJudgeFrame(judge, now);
    JudgePlayer(p, judge, timing, now);
    for (int i = 0; i < p.chart.Count(); ++i) {
      Note& n = N(i);
      // The end must lie strictly behind: a freeze ending at position 24 is completed by the frame
      // at 3010, not by the one at 3000.
      if ((n.kind == kFreeze || n.kind == kFreezeHeld || n.kind == kFreezeEnding) && n.endPosition < timing.position)
        CompleteFreeze(p, i, judge, timing, now, true);
    }
  }
  // Frames every 10 ms from `from` to `to`.
  void Run(double from, double to) {
    for (double ms = from; ms <= to; ms += 10) Frame(ms);
  }
};

struct WindowCase {
  double pressMs;  // the note is due at 1000
  int expectedGrade;
};

TEST(JudgeWindows, DefaultWindowsByOffset) {
  // The late side pins the edges to the millisecond: 49 late is PERFECT and 50 GREAT, 89 GREAT and
  // 90 GOOD, 114 GOOD and 115 BOO.
  const WindowCase cases[] = {
      {880, kBoo},      {911, kGreat},  {945, kGreat}, {1000, kPerfect}, {1040, kPerfect}, {1049, kPerfect},
      {1050, kGreat},   {1089, kGreat}, {1090, kGood}, {1114, kGood},    {1115, kBoo},     {1139, kBoo},
      {1160, kMiss},  // more than 140 ms late: the press finds nothing, the note is missed
  };
  for (const WindowCase& c : cases) {
    JudgeBench b({{8, 0}});
    b.Frame(c.pressMs, kLeftBit);
    EXPECT_EQ(b.N(0).grade, c.expectedGrade) << c.pressMs;
    // The judgement text shows the word of the grade just given.
    EXPECT_EQ(b.P().lastGrade, c.expectedGrade) << c.pressMs;
    EXPECT_EQ(b.P().lastGradeImage, c.expectedGrade) << c.pressMs;
  }
  // 140 ms late exactly is not yet a Miss; one frame later it is.
  JudgeBench b({{8, 0}});
  b.Frame(1140);
  EXPECT_EQ(b.N(0).grade, kNotJudged);
  b.Frame(1141);
  EXPECT_EQ(b.N(0).grade, kMiss);
  EXPECT_EQ(b.P().counts[kMiss], 1);
  EXPECT_EQ(b.P().dancePoints, -8);
}

TEST(JudgeWindows, EditTimingsAreUsed) {
  JudgeBench b({{8, 0}});
  // 35 ms late lies between 30 and 40 here and so gives BOO; the default windows would give
  // PERFECT.
  b.judge.windows = JudgeWindows{10, 20, 30, 40};
  b.Frame(1035, kLeftBit);
  EXPECT_EQ(b.N(0).grade, kBoo);
}

TEST(JudgePressMatching, OnePressHitsOneTapOfItsColumn) {
  // Position 8.4 is 1050 ms, so the press at 1020 is 20 ms late for one tap and 30 ms early for
  // the other, inside the PERFECT window of both.
  JudgeBench b({{8, 0}, {8.4, 0}});
  b.Frame(1020, kLeftBit);
  EXPECT_EQ(b.N(0).grade, kPerfect);
  EXPECT_EQ(b.N(1).grade, kNotJudged);
  // Held, not pressed again: nothing more is hit.
  b.Frame(1050);
  EXPECT_EQ(b.N(1).grade, kNotJudged);
}

TEST(JudgePressMatching, HittingALaterNoteMissesTheEarlierOne) {
  JudgeBench b({{8, 0}, {8.5, 1}});
  // The second note is due at 1062.5 ms. The first is only 60 ms late and could still be hit, so
  // its Miss comes from being passed over, not from time. The combo of 1 shows that the Miss is
  // counted before the hit.
  b.Frame(1060, kDownBit);
  EXPECT_EQ(b.N(0).grade, kMiss);
  EXPECT_EQ(b.N(0).passedOver, 1);
  EXPECT_EQ(b.N(1).grade, kPerfect);
  EXPECT_EQ(b.P().counts[kMiss], 1);
  EXPECT_EQ(b.P().counts[kPerfect], 1);
  EXPECT_EQ(b.P().combo, 1);
}

TEST(JudgeJumps, ReleasedArrowUndoesTheJumpAndBothAreMissed) {
  JudgeBench b({{8, 0}, {8, 3}});
  b.Frame(990, kLeftBit);
  EXPECT_EQ(b.P().counts[kPerfect], 0);  // half a jump scores nothing
  // Right goes down in the very frame that lifts Left, so the two arrows are never down together.
  // The jump then runs out of time and counts as a single Miss.
  b.Frame(1000, kRightBit, kLeftBit);
  b.Run(1010, 1200);
  EXPECT_EQ(b.N(0).grade, kMiss);
  EXPECT_EQ(b.N(1).grade, kMiss);
  EXPECT_EQ(b.P().counts[kMiss], 1);
  EXPECT_EQ(b.P().counts[kPerfect], 0);
}

struct ComboCase {
  std::uint8_t comboType;
  int expectedCombo;
};

TEST(JudgeJumps, ComboTypeDecidesHowMuchAJumpCounts) {
  for (const ComboCase& c : {ComboCase{1, 1}, ComboCase{2, 2}}) {
    JudgeBench b({{8, 0}, {8, 3}}, c.comboType);
    b.Frame(995, kLeftBit);
    b.Frame(1010, kRightBit);
    EXPECT_EQ(b.P().combo, c.expectedCombo);
    EXPECT_EQ(b.P().counts[kPerfect], 1);
    // Only the combo follows the combo type: both cases count one PERFECT, one extra arrow and 2
    // dance points.
    EXPECT_EQ(b.P().perfectJumpExtra, 1);
    EXPECT_EQ(b.P().dancePoints, 2);
  }
}

TEST(JudgeJumps, WorstArrowGradesTheJump) {
  JudgeBench b({{8, 0}, {8, 3}});
  b.Frame(900, kLeftBit);   // 100 early: GOOD
  b.Frame(1000, kRightBit);  // PERFECT
  EXPECT_EQ(b.N(0).grade, kGood);
  EXPECT_EQ(b.N(1).grade, kGood);
  EXPECT_EQ(b.P().counts[kGood], 1);
  EXPECT_EQ(b.P().combo, 0);
}

// Freeze from 1000 to 3000 ms (positions 8 to 24); the grace is 0.768 beat = 384 ms.
struct FreezeCase {
  const char* name;
  double releaseAt, pressAgainAt;  // < 0: not at all
  bool expectOk;
};

TEST(JudgeFreezes, GraceTimeAfterARelease) {
  const FreezeCase cases[] = {
      {"held to the end", -1, -1, true},
      {"let go 380 ms, held again", 2000, 2380, true},
      {"let go 200 ms before the end", 2800, -1, true},
      {"let go 400 ms", 2000, 2400, false},
      {"let go for good", 1500, -1, false},
  };
  for (const FreezeCase& c : cases) {
    JudgeBench b({{8, 0, 24}});
    ASSERT_EQ(b.N(0).kind, kFreeze);
    b.Frame(1000, kLeftBit);
    // Steps of 10 are exact in a double, so the == comparisons with the case times do match.
    for (double ms = 1010; ms <= 4000; ms += 10) {
      std::uint16_t press = ms == c.pressAgainAt ? kLeftBit : 0;
      std::uint16_t release = ms == c.releaseAt ? kLeftBit : 0;
      b.Frame(ms, press, release);
    }
    // counts[5] holds the freezes kept to the end. The head's PERFECT gives 2 dance points
    // whatever follows, and a kept freeze adds 6.
    EXPECT_EQ(b.P().counts[5], c.expectOk ? 1 : 0) << c.name;
    EXPECT_EQ(b.N(0).kind, c.expectOk ? kFreezeOk : kGone) << c.name;
    EXPECT_EQ(b.P().freezeResults[0].state, c.expectOk ? 2 : 1) << c.name;
    EXPECT_EQ(b.P().dancePoints, 2 + (c.expectOk ? 6 : 0)) << c.name;
  }
}

TEST(JudgeFreezes, MissedHeadFailsTheFreezeAtOnce) {
  JudgeBench b({{8, 0, 24}});
  // The body is note 0 and its head note 1. 1150 is the first frame more than 140 ms late, hence
  // the NG start time of 6150 on the clock.
  b.Run(1000, 1200);
  EXPECT_EQ(b.N(1).grade, kMiss);
  EXPECT_EQ(b.N(0).freezeNg, 1);
  EXPECT_EQ(b.P().freezeResults[0].state, 1);
  EXPECT_EQ(b.P().freezeResults[0].startTime, 1150 + 5000);
  const int life = b.P().life;
  b.Run(1210, 4000);
  EXPECT_EQ(b.N(0).kind, kGone);
  EXPECT_EQ(b.P().life, life);  // the NG was charged with the Miss
}

TEST(JudgeFreezes, ShortFreezeWaitsForItsHead) {
  // 50 ms long: its end passes before the head can be missed.
  JudgeBench b({{8, 0, 8.4}});
  b.Run(1000, 2000);
  EXPECT_EQ(b.P().counts[5], 0);
  EXPECT_EQ(b.N(0).kind, kGone);
}

TEST(JudgeScoring, NonstopCoursesNeverTakeDancePoints) {
  for (bool nonstop : {false, true}) {
    JudgeBench b({{8, 0}, {16, 0}});
    b.judge.nonstop = nonstop;
    b.Frame(1130, kLeftBit);  // BOO
    b.Run(1140, 2200);        // the second is missed
    EXPECT_EQ(b.P().counts[kBoo], 1);
    EXPECT_EQ(b.P().counts[kMiss], 1);
    // BOO takes 4 and Miss takes 8, which makes -12.
    EXPECT_EQ(b.P().dancePoints, nonstop ? 0 : -12);
  }
}

TEST(JudgeScoring, ThreePerfectNotesOfFootFive) {
  JudgeBench b({{8, 0}, {16, 1}, {24, 0}});
  b.Frame(1000, kLeftBit);
  // Three notes give a score divisor of 3 * 4 / 2 = 6, and the first note's share is one sixth of
  // 50000000, or 8333333.
  EXPECT_DOUBLE_EQ(RoundedScore(b.P().scoreText, 5), 8333333.0);
  b.Frame(1500, 0, kLeftBit);
  b.Frame(2000, kDownBit);
  b.Frame(3000, kLeftBit);
  EXPECT_DOUBLE_EQ(RoundedScore(b.P().scoreText, 5), 50000000.0);
  EXPECT_EQ(b.P().combo, 3);
  EXPECT_EQ(b.P().maxCombo, 3);
  EXPECT_EQ(b.P().dancePoints, 6);
}

TEST(JudgeScoring, ComboThresholdOneKeepsTheComboOnGreat) {
  JudgeBench b({{8, 0}, {16, 1}, {24, 0}});
  b.P().comboThreshold = 1;
  b.Frame(1000, kLeftBit);
  b.Frame(2060, kDownBit);  // GREAT: neither raises nor breaks
  EXPECT_EQ(b.P().combo, 1);
  b.Frame(2500, 0, kLeftBit);
  b.Frame(3000, kLeftBit);
  EXPECT_EQ(b.P().combo, 2);
}

TEST(JudgeCombo, HundredsAnnounceAndTensRaiseTheGroove) {
  std::vector<HandNote> notes;
  for (int i = 0; i < 100; ++i) notes.push_back({8.0 + 2 * i, i % 2});
  JudgeBench b(notes);
  b.P().grooveLevel = 0;
  int announced = 0;
  for (int i = 0; i < 100; ++i) {
    const double ms = 1000 + 250.0 * i;
    b.Frame(ms, static_cast<std::uint16_t>(ColumnBit(i % 2)), static_cast<std::uint16_t>(ColumnBit(1 - i % 2)));
    if (i == 99) announced = ChooseAnnouncement(b.P(), b.judge, static_cast<std::uint32_t>(ms));
  }
  EXPECT_EQ(b.P().combo, 100);
  EXPECT_EQ(announced, 23);
  EXPECT_EQ(b.P().grooveLevel, 9);
}

TEST(JudgeAnnouncements, ComboEndOnlyAfterAnEarlierAnnouncement) {
  JudgeBench b({{8, 0}});
  b.P().combo = 60;
  b.Run(1000, 1150);  // missed: the combo of 60 breaks
  EXPECT_EQ(b.P().comboBreakFlash, 1);
  EXPECT_NE(ChooseAnnouncement(b.P(), b.judge, 6150), kAnnounceComboEnd);
  b.judge.announcedBefore = true;
  // Clears whatever the first call chose, so the second call chooses afresh.
  b.judge.announcement = 0;
  EXPECT_EQ(ChooseAnnouncement(b.P(), b.judge, 6150), kAnnounceComboEnd);
}

TEST(JudgeAnnouncements, LifeCommentAfterTenQuietSeconds) {
  JudgeBench b({{80, 0}});
  // Neighbouring life values sit on both sides of a threshold: 1500, 800 and 400 still belong to
  // the lower comment, and 0 gives none.
  struct { std::int32_t life; int code; } cases[] = {{1501, 103}, {1500, 102}, {801, 102}, {800, 101}, {401, 101}, {400, 100}, {1, 100}, {0, 0}};
  for (auto c : cases) {
    b.P().life = c.life;
    b.judge.announcement = 0;
    b.judge.lastAnnouncementTime = 0;
    EXPECT_EQ(ChooseAnnouncement(b.P(), b.judge, 9999), 0) << c.life;
    EXPECT_EQ(ChooseAnnouncement(b.P(), b.judge, 10000), c.code) << c.life;
  }
  b.P().life = 300;
  b.judge.announcement = 0;
  ChooseAnnouncement(b.P(), b.judge, 10000);
  EXPECT_EQ(FinishJudgeFrame(b.judge, false, 10000), 0);  // not after the last note
  // The refused call above leaves the choice in place, so this one still returns 100 and records
  // the time of the announcement.
  EXPECT_EQ(FinishJudgeFrame(b.judge, true, 10000), 100);
  EXPECT_EQ(b.judge.lastAnnouncementTime, 10000u);
}

}  // namespace
}  // namespace kv
