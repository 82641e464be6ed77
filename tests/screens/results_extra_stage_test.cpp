// The extra-stage award for each "Extra Stages" value and stage, and the
// Final Tally's condition and sums.
#include <gtest/gtest.h>

#include "screens/results.h"
#include "tests/screens/results_test_support.h"

namespace kv {
namespace {

using namespace results_test;

// One result of player 1 in a game of three stages, where stage 4 is the extra stage and stage 5
// the bonus stage. Level 0 is no award, 1 the extra stage and 2 the bonus stage.
struct AwardCase {
  int stage;
  int difficulty;
  double percent;
  int life;
  int level;  // expected with Extra Stages RANDOM or CHOICE
  const char* what;
};

// On the final stage the award needs AA, 93 % or more, on MANIAC or harder, and the 92.9 row sits
// just under that. On the extra stage AA is enough on any difficulty. A life of 0 fails the stage
// whatever its percentage.
const AwardCase kAwards[] = {
    {2, 2, 99, 500, 0, "not the last stage yet"},
    {3, 1, 95, 500, 0, "AA on ANOTHER on the final stage"},
    {3, 2, 95, 500, 1, "AA on MANIAC on the final stage"},
    {3, 3, 100, 500, 1, "AAA on SMANIAC on the final stage"},
    {3, 0, 100, 500, 0, "AAA on BASIC on the final stage"},
    {3, 2, 92.9, 500, 0, "A on MANIAC"},
    {3, 2, 99, 0, 0, "AA dance points but failed"},
    {4, 0, 100, 500, 2, "AAA on the extra stage"},
    {4, 0, 93, 500, 2, "AA on the extra stage"},
    {4, 2, 80, 500, 0, "A on the extra stage"},
    {5, 2, 100, 500, 0, "AA on the bonus stage: level 3 is dropped"},
};

TEST(ResultsExtraStage, AwardForEachSettingAndStage) {
  for (int setting : {0, 1, 2}) {
    for (const AwardCase& c : kAwards) {
      std::array<PlayerChoice, 2> players = {MakePlayer(1, true, c.difficulty), MakePlayer(2, false)};
      // No award has the value 7, so a flag that was left alone can be told from one that was set
      // to 0.
      players[0].extraStageFlag = 7;  // whatever an earlier stage left
      std::array<StageResult, 2> results = {ResultAtPercent(c.percent, c.life), StageResult{}};
      ResultsContext context;
      context.players = players.data();
      context.stage = c.stage;
      context.rules = Rules(3, setting);
      const ResultsVerdict v = EvaluateResults(results.data(), context, KeyboardMap());
      // Setting 0 turns the awards off; 1 and 2 give the same levels.
      const int expected = setting == 0 ? 0 : c.level;
      const bool touched = c.stage >= 3;  // before the last stage the flag is left alone
      EXPECT_EQ(players[0].extraStageFlag, touched ? expected : 7) << c.what << " setting " << setting;
      EXPECT_EQ(v.extraStageLevel, expected) << c.what << " setting " << setting;
      // Before the last stage the old 7 is still in the flag, and any flag other than 0 counts as
      // earned, hence true there.
      EXPECT_EQ(AnyExtraStageEarned(players), touched ? expected != 0 : true) << c.what;
      // The siren and the extra comment come with the level only.
      const AnnouncerChoice announcer = expected == 1   ? AnnouncerChoice::kWarningThenExtra
                                        : expected == 2 ? AnnouncerChoice::kWarningThenBonus
                                                        : AnnouncerChoice::kGradeLine;
      EXPECT_EQ(v.announcer, announcer) << c.what;
    }
  }
}

TEST(ResultsExtraStage, UnlimitedGamesAndCoursesAwardNothing) {
  for (int mode : {0, 1}) {
    // Both players get 100 % on SMANIAC, which would earn the award on the final stage of a normal
    // game, so only the kind of game can prevent it.
    std::array<PlayerChoice, 2> players = {MakePlayer(1, true, 3), MakePlayer(2, true, 3)};
    std::array<StageResult, 2> results = {ResultAtPercent(100), ResultAtPercent(100)};
    ResultsContext context;
    context.players = players.data();
    context.mode = mode;
    context.stage = 7;
    // A limit of 6 is the game without a last stage; the course keeps the usual 3 and is ruled out
    // by its mode.
    context.rules = Rules(mode == 0 ? 6 : 3);
    const ResultsVerdict v = EvaluateResults(results.data(), context, KeyboardMap());
    EXPECT_EQ(v.extraStageLevel, 0);
    EXPECT_FALSE(AnyExtraStageEarned(players));
  }
}

TEST(ResultsExtraStage, EitherPlayerEarnsForBoth) {
  std::array<PlayerChoice, 2> players = {MakePlayer(1, true, 2), MakePlayer(2, true, 2)};
  // Player 1 is far below AA and player 2 is above it at 96 %. Each flag keeps its own player's
  // result, while the verdict's level holds for the game.
  std::array<StageResult, 2> results = {ResultAtPercent(50), ResultAtPercent(96)};
  ResultsContext context;
  context.players = players.data();
  context.stage = 3;
  context.rules = Rules(3);
  const ResultsVerdict v = EvaluateResults(results.data(), context, KeyboardMap());
  EXPECT_EQ(players[0].extraStageFlag, 0);
  EXPECT_EQ(players[1].extraStageFlag, 1);
  EXPECT_EQ(v.extraStageLevel, 1);
  EXPECT_TRUE(AnyExtraStageEarned(players));
  players[1].joined = 0;  // a flag left by a player no longer in the game does not count
  EXPECT_FALSE(AnyExtraStageEarned(players));
}

TEST(ResultsFinalTally, WhenItFollows) {
  struct Case {
    int mode, stage, maxStage, level;
    bool follows;
  };
  // The tally follows the final, extra or bonus stage of a normal game, unless an award (level 1)
  // sends the players on first. A game of one stage, one without a limit (6), a course and the
  // tally's own stage number 13 have none.
  const Case cases[] = {
      {0, 3, 3, 0, true},  {0, 2, 3, 0, false}, {0, 1, 1, 0, false}, {0, 3, 3, 1, false},
      {0, 4, 3, 0, true},  {0, 5, 3, 0, true},  {0, 8, 6, 0, false}, {1, 3, 3, 0, false},
      {0, 13, 3, 0, false},
  };
  for (const Case& c : cases) {
    ResultsContext context;
    context.mode = c.mode;
    context.stage = c.stage;
    context.rules = Rules(c.maxStage);
    // The verdict is filled by hand, so the level can vary independently of any result.
    ResultsVerdict v;
    v.extraStageLevel = c.level;
    EXPECT_EQ(FinalTallyFollows(context, v), c.follows) << c.mode << " " << c.stage << " " << c.maxStage;
  }
}

TEST(ResultsFinalTally, SumsOfTheStageHistory) {
  PlayerChoice p = MakePlayer(1, true);
  for (int s = 0; s < 3; ++s) {
    // Most values differ by stage through s, so a stage that is skipped or counted twice changes
    // the sums.
    StageResult h = MakeResult({100 + s, 10, 5, 2, 1}, 4, 50 + s, 600 + s, 200 + s, 300, 1000000.0 * (s + 1));
    h.TotalSteps() = 118 + s;
    h.JumpsCompleted() = 3;
    h.ChartJumps() = 4;
    h.ChartFreezes() = 5;
    h.GradeWord() = 2;
    h.ChartMines() = s == 1 ? 0 : 10 + s;  // the second song had none
    h.MinesHit() = s == 1 ? 0 : 3 + s;
    for (int k = 0; k < 5; ++k) {
      // The radar is the average of the stages, divided after adding: for k = 1, 10 + 11 + 12 = 33
      // gives 11. Dividing each stage first would lose the remainders and give 10.
      h.AchievedRadar(k) = 10 * k + s;  // 0+1+2 = 3 -> 1 per stage
      h.ChartRadar(k) = 100 + s;
    }
    p.stageHistory[s] = h;
  }
  p.stageHistory[3] = MakeResult({999, 0, 0, 0, 0}, 0, 0, 0, 0, 0);  // a later stage is not summed
  p.stageHistory[3].ChartMines() = 99;
  p.stageHistory[3].MinesHit() = 99;
  const StageResult t = FinalTallySums(p, 3);
  EXPECT_EQ(t.Count(0), 303);
  EXPECT_EQ(t.Count(1), 30);
  EXPECT_EQ(t.Count(4), 3);
  EXPECT_EQ(t.FreezeOk(), 12);
  EXPECT_EQ(t.TotalSteps(), 357);
  // The combos are added, 50 + 51 + 52, and not reduced to the longest one. The life left is
  // summed in the same way.
  EXPECT_EQ(t.MaxCombo(), 153);
  EXPECT_EQ(t.LifeLeft(), 1803);
  EXPECT_EQ(t.JumpsCompleted(), 9);
  EXPECT_EQ(t.DancePoints(), 603);
  EXPECT_EQ(t.MaxDancePoints(), 900);
  EXPECT_EQ(t.ChartFreezes(), 15);
  EXPECT_EQ(t.ChartJumps(), 12);
  // 10 + 0 + 12 mines in the charts, and 3 + 0 + 5 of them hit.
  EXPECT_EQ(t.ChartMines(), 22);
  EXPECT_EQ(t.MinesHit(), 8);
  EXPECT_DOUBLE_EQ(t.Score(), 6000000.0);
  EXPECT_DOUBLE_EQ(t.RunningTotal(), 6000000.0);
  // Each stage carried grade 2, but grades are not summed; the tally's grade is worked out from
  // its dance points below.
  EXPECT_EQ(t.GradeWord(), 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(t.AchievedRadar(k), 10 * k + 1);
    EXPECT_EQ(t.ChartRadar(k), 101);
  }
  // 603 of 900 dance points (67 %): the tally's own grade is a B.
  EXPECT_EQ(GradeFromPercent(DancePointPercent(t)), kGradeB);
}

}  // namespace
}  // namespace kv
