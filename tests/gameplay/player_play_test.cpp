// A stage's players: each made from what the last stage left and what the
// menus chose for this one.
#include <gtest/gtest.h>

#include <type_traits>

#include "gameplay/player_play.h"
#include "gameplay/stage_play.h"

namespace kv {
namespace {

// Arrays of the two records differ in stride: one must never pass for the other.
static_assert(!std::is_convertible_v<PlayerPlay*, PlayerChoice*>);
static_assert(!std::is_convertible_v<PlayerPlay&, PlayerChoice&>);

PlayerChoice Chosen(int number, int difficulty, std::uint8_t speed) {
  PlayerChoice c;
  c.playerNumber = static_cast<std::uint8_t>(number);
  c.joined = 1;
  c.difficulty = difficulty;
  c.modifiers[kModSpeed] = speed;
  c.styleName = "DOUBLE";
  c.laneBaseX = 46;
  return c;
}

TEST(StagePlayers, TakeTheMenusChoiceAndKeepTheLastStagesPlay) {
  std::array<PlayerPlay, 2> last{};
  last[0].Choice() = Chosen(1, 0, kSpeed1x);
  last[0].combo = 37;
  last[0].life = 512;
  last[0].batteryLives = 2;
  last[0].chart.notes.resize(3);
  last[1].totalScore = 1234.5;

  struct Case {
    const char* name;
    bool chosenGiven;
    int difficulty;          // player 1's after the call
    std::uint8_t speed;
    const char* style;
  };
  const Case cases[] = {
      {"a new choice replaces the old one", true, 2, kSpeed3x, "SOLO"},
      {"no choices: the last stage's stay", false, 0, kSpeed1x, "DOUBLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerChoice chosen[2] = {Chosen(1, 2, kSpeed3x), Chosen(2, 1, kSpeed2x)};
    chosen[0].styleName = "SOLO";
    const std::array<PlayerPlay, 2> players = StagePlayers(last, c.chosenGiven ? chosen : nullptr);
    EXPECT_EQ(players[0].difficulty, c.difficulty);
    EXPECT_EQ(players[0].Mod(kModSpeed), c.speed);
    EXPECT_EQ(players[0].styleName, c.style);
    EXPECT_EQ(players[1].joined, c.chosenGiven ? 1 : 0);
    // Play state goes on from the last stage whatever the menus chose.
    EXPECT_EQ(players[0].combo, 37);
    EXPECT_EQ(players[0].life, 512);
    EXPECT_EQ(players[0].batteryLives, 2);
    EXPECT_EQ(players[0].chart.notes.size(), 3u);
    EXPECT_DOUBLE_EQ(players[1].totalScore, 1234.5);
  }
}

TEST(PlayerPlay, MadeFromAChoiceStartsWithNoPlay) {
  const PlayerChoice chosen = Chosen(2, 3, kSpeed5x);
  const PlayerPlay p(chosen);
  EXPECT_EQ(p.playerNumber, 2);
  EXPECT_EQ(p.difficulty, 3);
  EXPECT_EQ(p.Mod(kModSpeed), kSpeed5x);
  EXPECT_EQ(p.laneBaseX, 46);
  EXPECT_EQ(p.combo, 0);
  EXPECT_EQ(p.playerState, 1);
  EXPECT_EQ(p.fadeAlpha, 255);
  EXPECT_TRUE(p.chart.notes.empty());
}

}  // namespace
}  // namespace kv
