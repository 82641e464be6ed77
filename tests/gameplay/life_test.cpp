// The life gauge: the life table, LifeChange, Power, death and revive.
#include <gtest/gtest.h>

#include "gameplay/judge.h"
#include "gameplay/life.h"
#include "gameplay/player_play.h"

namespace kv {
namespace {

// Checks how grades turn into life: the points table by difficulty and stage, the change one grade
// makes under a Power option and groove level, and what ApplyLifeDelta does with such a change.
// ApplyLifeDelta clamps the gauge, moves playerState from 1 to 2 at death and to 3 on revival, and
// counts cheers and boos in the shared StageJudge. The death and sound tests are sequences, where
// a call starts from the life the one before left.
TEST(LifeTable, ByDifficultyAndStage) {
  struct Case {
    int difficulty, stage, maxStage;
    std::array<std::int32_t, 5> expected;
  } cases[] = {
      // f = 1.0 + 1 / 3.9 = 1.2564...
      {4, 1, 3, {10, 5, 0, 31, 62}},
      // final stage of a three-stage game: GOOD costs too (f = 1.0 + 3 / 3.9)
      {4, 3, 3, {10, 5, 5, 44, 88}},
      // Difficulty above 6: f = 1.6 + 2 / 3.9
      {7, 2, 3, {10, 5, 6, 52, 105}},
      // Unlimited: GOOD never costs; stages above 5 use 0.769...
      {9, 7, 6, {10, 5, 0, 69, 138}},
      {0, 0, 3, {10, 5, 0, 5, 10}},
  };
  // Costs are cut to whole points: for f = 1.2564, 25 * f = 31.4 becomes 31 and 50 * f = 62.8
  // becomes 62.
  for (const auto& c : cases) {
    EXPECT_EQ(MakeLifeTable(c.difficulty, c.stage, c.maxStage).points, c.expected)
        << c.difficulty << " " << c.stage << " " << c.maxStage;
  }
}

TEST(LifeChange, GradesPowerAndGrooveLevel) {
  LifeTable t;
  t.points = {10, 5, 3, 25, 50};
  struct Case {
    int grade, power, groove;
    std::int32_t expected;
  } cases[] = {
      {0, 0, 5, 10}, {0, 0, 6, 20}, {1, 0, 9, 10}, {0, 1, 9, 0}, {1, 1, 0, 0},  // DROP: nothing gained
      {2, 0, 0, -3}, {3, 0, 0, -36}, {4, 0, 0, -75},                            // divided by 2
      {4, 0, 9, -24}, {3, 0, 9, -12},                                           // level 9: by 6
      {2, 2, 9, -1701}, {3, 2, 0, -1701}, {4, 2, 5, -1701}, {0, 2, 5, 10},      // DEATH
  };
  // The BOO and Miss losses without Power fit a division that drops the remainder, then a
  // tripling: 25 / 2 = 12 gives -36, where tripling first would give -37. The DEATH loss of 1701
  // is one more than a full gauge of 1700.
  for (const auto& c : cases) {
    EXPECT_EQ(LifeChange(c.grade, c.power, c.groove, t), c.expected) << c.grade << " " << c.power << " " << c.groove;
  }
  EXPECT_EQ(StartingLife(0), 850);
  EXPECT_EQ(StartingLife(1), 1700);
  EXPECT_EQ(StartingLife(2), 1700);
}

struct LifeBench {
  PlayerPlay players[2];
  StageJudge judge;
  LifeBench(bool two, bool revive) {
    players[0].joined = 1;
    players[1].joined = two;
    for (PlayerPlay& p : players) {
      p.life = 850;
      p.playerState = 1;
    }
    judge.players = players;
    judge.playerCount = 2;
    judge.reviveOption = revive;
    // With one player the pool is closed, so nobody revives even when the option is on.
    judge.revivePool = two;
  }
};

TEST(LifeDeath, DeathClampAndRevive) {
  LifeBench b(true, true);
  PlayerPlay& p = b.players[0];
  // 850 - 1701 = -851 is held at the floor of -100, so the next gain of 150 brings the life to 50,
  // still too low to revive.
  ApplyLifeDelta(p, -1701, b.judge);  // Power DEATH
  EXPECT_EQ(p.life, -100);
  EXPECT_EQ(p.playerState, 2);
  EXPECT_TRUE(b.judge.revivePool);  // player 2 still alive
  ApplyLifeDelta(p, 150, b.judge);
  EXPECT_EQ(p.life, 50);
  EXPECT_EQ(p.playerState, 2);
  ApplyLifeDelta(p, 60, b.judge);
  EXPECT_EQ(p.playerState, 3);  // revived above 100
  ApplyLifeDelta(p, 5000, b.judge);
  EXPECT_EQ(p.life, 1700);
}

TEST(LifeDeath, WithoutReviveADeadPlayerStaysDead) {
  LifeBench b(false, true);
  PlayerPlay& p = b.players[0];
  ApplyLifeDelta(p, -900, b.judge);
  EXPECT_EQ(p.life, -100);
  ApplyLifeDelta(p, 500, b.judge);
  EXPECT_EQ(p.life, -100);
  EXPECT_EQ(p.playerState, 2);
}

TEST(LifeDeath, PoolClosesWhenBothAreDown) {
  LifeBench b(true, true);
  ApplyLifeDelta(b.players[1], -2000, b.judge);
  EXPECT_TRUE(b.judge.revivePool);
  ApplyLifeDelta(b.players[0], -2000, b.judge);
  EXPECT_FALSE(b.judge.revivePool);
  ApplyLifeDelta(b.players[0], 500, b.judge);
  EXPECT_EQ(b.players[0].life, -100);
}

TEST(LifeSounds, CheerAtFullAndBooBelowHalfAtMostEveryTenSeconds) {
  LifeBench b(false, false);
  PlayerPlay& p = b.players[0];
  b.judge.now = 1000;
  ApplyLifeDelta(p, 1000, b.judge);
  EXPECT_EQ(b.judge.sounds.cheer, 1);
  // 1700 - 1300 = 400 is below half. The boo plays at the same clock as the cheer, so one sound
  // does not hold back the other.
  ApplyLifeDelta(p, -1300, b.judge);
  EXPECT_EQ(b.judge.sounds.boo, 1);
  ApplyLifeDelta(p, 1300, b.judge);
  b.judge.now = 5000;
  ApplyLifeDelta(p, -1300, b.judge);
  ApplyLifeDelta(p, 1300, b.judge);
  EXPECT_EQ(b.judge.sounds.cheer, 1);
  EXPECT_EQ(b.judge.sounds.boo, 1);
  // Exactly 10 seconds after the first sounds is enough for both to play again; 4 seconds was not.
  b.judge.now = 11000;
  ApplyLifeDelta(p, -1300, b.judge);
  ApplyLifeDelta(p, 1300, b.judge);
  EXPECT_EQ(b.judge.sounds.cheer, 2);
  EXPECT_EQ(b.judge.sounds.boo, 2);
  b.judge.testPlay = true;
  b.judge.now = 30000;
  ApplyLifeDelta(p, -1300, b.judge);
  EXPECT_EQ(b.judge.sounds.boo, 2);
}

}  // namespace
}  // namespace kv
