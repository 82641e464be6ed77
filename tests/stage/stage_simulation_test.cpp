// Whole stages played headless: the simulated player's offsets and misses
// against grades, combo, dance points, life and score worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "gameplay/auto_player.h"
#include "stage/stage_simulation.h"
#include "gameplay/player_play.h"
#include "gameplay/score.h"
#include "tests/gameplay/play_test_charts.h"

namespace kv {
namespace {

using testing::FinishHandChart;
using testing::HandNote;
using testing::SetUpPlayer;
using testing::Tempo;

struct Stage {
  PlayerPlay players[2];
  TempoLists lists;
  PlaySimulationOptions options;
  PlaySimulationResult result;

  Stage(std::vector<HandNote> notes, TempoLists tempo, bool twoPlayers = false) : lists(std::move(tempo)) {
    SetUpPlayer(players[0], 1, lists.startBpm);
    FinishHandChart(players[0], notes);
    if (twoPlayers) {
      SetUpPlayer(players[1], 2, lists.startBpm);
      FinishHandChart(players[1], notes);
    }
    options.settings.gameOver = 0;  // END OF MUSIC
  }
  StageResult& Run() {
    RunPlaySimulation(players, 2, lists, options, result);
    return result.results[0];
  }
};

std::vector<HandNote> FourLeftDown() { return {{8, 0}, {12, 1}, {16, 0}, {20, 1}}; }

TEST(PlaySimulatedPlayer, OffsetsGiveTheirGrades) {
  struct Case {
    double offset;
    int grade;
  } cases[] = {{0, kPerfect}, {30, kPerfect}, {-49, kPerfect}, {50, kGreat}, {-89, kGreat},
               {90, kGood},   {-114, kGood}, {115, kBoo},     {-139, kBoo}};
  for (const Case& c : cases) {
    for (int fps : {30, 60, 144}) {
      Stage s(FourLeftDown(), Tempo(120, 40));
      s.options.fps = fps;
      s.options.player.offsetMs = c.offset;
      StageResult& r = s.Run();
      EXPECT_EQ(r.Count(c.grade), 4) << c.offset << " at " << fps;
      ASSERT_EQ(s.result.presses.size(), 4u);
      for (const PressRecord& p : s.result.presses) {
        EXPECT_NEAR(p.offset, -c.offset, 1.0);
        EXPECT_NEAR(p.time, s.result.notes[static_cast<std::size_t>(p.note)].due + c.offset, 1.0);
      }
    }
  }
}

TEST(PlaySimulatedPlayer, AMissWorkedByHand) {
  Stage s(FourLeftDown(), Tempo(120));
  s.options.player.missNotes = {2};
  StageResult& r = s.Run();
  EXPECT_EQ(r.Count(kPerfect), 3);
  EXPECT_EQ(r.Count(kMiss), 1);
  EXPECT_EQ(r.MaxCombo(), 2);
  EXPECT_EQ(s.players[0].combo, 1);
  // 2 + 2 - 8 + 2
  EXPECT_EQ(r.DancePoints(), -2);
  EXPECT_EQ(r.MaxDancePoints(), 8);
  // Difficulty 4, stage 1 of 3: PERFECT +10 (groove 5), Miss 62 / 4 x -3 = -45
  // and the groove drops to 2, then PERFECT +10.
  EXPECT_EQ(r.LifeLeft(), 850 + 10 + 10 - 45 + 10);
  // Notes 1, 2 and 4 of N = 4 (divisor 10), foot 5.
  EXPECT_DOUBLE_EQ(r.Score(), (1 + 2 + 4) * 5 * 10 / 10.0 * 1000000);
}

TEST(PlaySimulatedPlayer, GoodsBoosAndMissesWorkedByHand) {
  // Difficulty 4, stage 1 of 3: T = {10, 5, 0, 31, 62}; groove level 5.
  struct Case {
    double offset;
    std::vector<int> miss;
    int dancePoints, life, maxCombo;
  } cases[] = {
      // GOOD costs nothing here (T2 = 0) but breaks the combo; the Miss:
      // 62 / (5 / 2 + 2) x -3 = -45 and the groove drops to 2.
      {100, {1}, -8, 850 - 45, 0},
      // BOO: 31 / 4 x -3 = -21 each, -4 dance points each.
      {-130, {}, -16, 850 - 4 * 21, 0},
      // GREAT: +5 each, +1 dance point each; the Miss at groove 5 after
      // two GREATs, then groove 2 gives (2 / 6 + 1) x 5 = 5.
      {70, {2}, 1 + 1 - 8 + 1, 850 + 5 + 5 - 45 + 5, 2},
  };
  for (const Case& c : cases) {
    Stage s(FourLeftDown(), Tempo(120));
    s.options.player.offsetMs = c.offset;
    s.options.player.missNotes = c.miss;
    StageResult& r = s.Run();
    EXPECT_EQ(r.DancePoints(), c.dancePoints) << c.offset;
    EXPECT_EQ(r.LifeLeft(), c.life) << c.offset;
    EXPECT_EQ(r.MaxCombo(), c.maxCombo) << c.offset;
    EXPECT_EQ(r.Count(kMiss), static_cast<int>(c.miss.size())) << c.offset;
  }
}

TEST(PlaySimulatedPlayer, SameResultAtEveryFrameRate) {
  std::vector<HandNote> notes;
  for (int i = 0; i < 64; ++i) notes.push_back({6.0 + i * 1.5, (i * 3) % 4, i % 9 == 0 ? 6.0 + i * 1.5 + 3 : -1});
  TempoLists tempo = Tempo(141.5, 25, {{30, 177.7}, {61.25, 99.9}}, {{45, 333}});
  std::vector<int> counts;
  for (int fps : {30, 60, 144}) {
    Stage s(notes, tempo);
    s.options.fps = fps;
    s.options.player.jitterMs = 70;
    s.options.player.seed = 7;
    s.options.player.missNotes = {5, 6, 40};
    StageResult& r = s.Run();
    std::vector<int> now(r.words.begin(), r.words.begin() + 24);
    if (counts.empty()) {
      counts = now;
      EXPECT_GT(r.Count(kGreat) + r.Count(kGood), 0);
    } else {
      EXPECT_EQ(now, counts) << fps;
    }
  }
}

TEST(PlayFreezes, ReleaseEarlyWithinAndBeyondTheGrace) {
  // A freeze of 8 units (two beats, 1000 ms at 120 BPM); the grace is 384 ms.
  struct Case {
    double releaseEarly;
    int ok;
  } cases[] = {{-1, 1}, {300, 1}, {500, 0}};
  for (const Case& c : cases) {
    Stage s({{8, 0, 16}, {24, 1}}, Tempo(120));
    s.options.player.releaseEarlyMs = c.releaseEarly;
    StageResult& r = s.Run();
    EXPECT_EQ(r.FreezeOk(), c.ok) << c.releaseEarly;
    EXPECT_EQ(r.ChartFreezes(), 1);
    EXPECT_EQ(r.DancePoints(), 4 + 6 * c.ok) << c.releaseEarly;
    ASSERT_EQ(s.result.notes.size(), 2u);
    EXPECT_TRUE(s.result.notes[0].freeze);
    EXPECT_NEAR(s.result.notes[0].freezeEndDue, 2000, 1e-6);
  }
}

TEST(PlayFreezes, AFreezeRunningThroughAStopLastsLongerByIt) {
  // Freeze 8..24 (1000..3000 ms), a stop of 500 ms at 16, taps at 16 and 20.
  for (int fps : {30, 60, 144}) {
    Stage s({{8, 0, 24}, {16, 1}, {20, 2}}, Tempo(120, 0, {}, {{16, 500}}));
    s.options.fps = fps;
    StageResult& r = s.Run();
    EXPECT_EQ(r.Count(kPerfect), 3) << fps;
    EXPECT_EQ(r.FreezeOk(), 1) << fps;
    ASSERT_EQ(s.result.notes.size(), 3u);
    EXPECT_NEAR(s.result.notes[0].freezeEndDue, 3500, 1e-6);
    EXPECT_NEAR(s.result.notes[1].due, 2000, 1e-6);  // at the stop itself
    EXPECT_NEAR(s.result.notes[2].due, 3000, 1e-6);
  }
}

TEST(PlayStops, AShortStopDoesNotMoveANoteItDidNotHold) {
  // The tap at the stop is due at 1000 ms; hit 120 ms late, after the 100 ms
  // stop has ended, it is still 120 ms late.
  for (int fps : {30, 60, 144}) {
    Stage s({{8, 0}, {12, 1}}, Tempo(120, 0, {}, {{8, 100}}));
    s.options.fps = fps;
    s.options.player.offsetMs = 120;
    StageResult& r = s.Run();
    EXPECT_EQ(r.Count(kBoo), 2) << fps;
    ASSERT_EQ(s.result.presses.size(), 2u);
    EXPECT_NEAR(s.result.presses[0].offset, -120, 1.0) << fps;
    EXPECT_NEAR(s.result.notes[1].due, 1600, 1e-6);
  }
}

TEST(PlayAutoPlayer, AutoPlayIsAPerfectGame) {
  Stage s({{8, 0}, {8, 3}, {12, 1, 20}, {16, 2}, {24, 0}}, Tempo(150, 0, {{14, 75}}));
  s.options.autoPlay = true;
  s.options.player.enabled = false;
  StageResult& r = s.Run();
  EXPECT_EQ(r.Count(kPerfect), 4);
  EXPECT_EQ(r.Count(kMiss), 0);
  EXPECT_EQ(r.FreezeOk(), 1);
  EXPECT_EQ(r.DancePoints(), r.MaxDancePoints());
  EXPECT_DOUBLE_EQ(r.Score(), 5 * 10000000.0);
  EXPECT_EQ(r.JumpsCompleted(), 1);
}

TEST(PlayAutoPlayer, DemoPlaysEachNoteAtItsDemoGrade) {
  std::vector<HandNote> notes;
  for (int i = 0; i < 200; ++i) notes.push_back({8.0 + 2 * i, i % 4});
  Stage s(notes, Tempo(120), true);
  s.options.stage = 0;
  s.options.player.seed = 3;
  s.Run();
  int differentGrades = 0;
  for (const Note& n : s.players[0].chart.notes) {
    EXPECT_EQ(n.grade, n.demoGrade);
    differentGrades += n.demoGrade != kPerfect;
  }
  EXPECT_GT(differentGrades, 20);
  EXPECT_EQ(DemoGradeForRoll(69), kPerfect);
  EXPECT_EQ(DemoGradeForRoll(70), kGreat);
  EXPECT_EQ(DemoGradeForRoll(96), kGood);
  EXPECT_EQ(DemoGradeForRoll(97), kGood);
  EXPECT_EQ(DemoGradeForRoll(98), kBoo);
}

TEST(PlayRules, NonstopCourseAndPowerDeath) {
  {
    Stage s(FourLeftDown(), Tempo(120));
    s.options.course = true;
    s.options.player.missNotes = {0, 1};
    EXPECT_EQ(s.Run().DancePoints(), 4);
  }
  {
    // ARCADE game over: DEATH kills at the first miss and the stage ends.
    Stage s(FourLeftDown(), Tempo(120));
    s.players[0].modifiers[kModPower] = kPowerDeath;
    s.options.settings.gameOver = 1;
    s.options.player.missNotes = {1};
    StageResult& r = s.Run();
    EXPECT_EQ(r.LifeLeft(), 0);
    EXPECT_EQ(s.players[0].playerState, 2);
    EXPECT_EQ(r.Count(kPerfect), 1);
    EXPECT_EQ(s.result.notes.size(), 2u);  // the stage ended before the rest
  }
}

// A chart that runs on past the end of its music: the song clock goes on in
// silence, every note comes and is played, and the stage (test play too)
// ends after the last note.
TEST(PlayRules, AChartLongerThanItsMusicIsPlayedToItsLastNote) {
  std::vector<HandNote> notes;
  for (int i = 0; i < 40; ++i) notes.push_back({8.0 + 2 * i, i % 4});  // the last at 10750 ms
  constexpr double kLastDue = 86 * 125.0;
  struct Case {
    bool testPlay;
    double musicLengthMs;
  } cases[] = {{false, 3000}, {true, 3000}, {false, -1}, {true, -1}};
  for (const Case& c : cases) {
    Stage s(notes, Tempo(120));
    s.options.testPlay = c.testPlay;
    s.options.musicLengthMs = c.musicLengthMs;
    s.Run();
    const std::string what = std::string(c.testPlay ? "test play" : "game") + ", music " + std::to_string(c.musicLengthMs);
    EXPECT_EQ(s.result.presses.size(), notes.size()) << what;
    for (const PressRecord& press : s.result.presses) EXPECT_EQ(press.arrowGrade, kPerfect) << what;
    EXPECT_GT(s.result.endMusicTime, kLastDue) << what << ": the stage ends after its last note";
    EXPECT_LT(s.result.endMusicTime, kLastDue + 3000) << what << ": and soon after it";
    EXPECT_NEAR(s.result.endTimerMs, s.result.endMusicTime, 20) << what << ": the timer runs on with the song";
  }
}

TEST(PlayRules, TwoPlayersShareTheTempo) {
  Stage s(FourLeftDown(), Tempo(97, 0, {{10, 130}}), true);
  s.options.player.offsetMs = -20;
  s.Run();
  EXPECT_EQ(s.result.results[0].Count(kPerfect), 4);
  EXPECT_EQ(s.result.results[1].Count(kPerfect), 4);
  EXPECT_EQ(s.result.notes.size(), 8u);
}

}  // namespace
}  // namespace kv
