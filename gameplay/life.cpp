/*
 * Works out what each grade is worth in a stage, turns a judged grade into a signed life delta and
 * applies that delta to a player. A delta can kill or revive the player, is held within the gauge
 * limits and may request a cheer or a boo. Both players' fates meet in the shared StageJudge,
 * whose revive flag and last sound times are updated here.
 */
#include "gameplay/life.h"

#include <algorithm>

#include "gameplay/judge.h"
#include "gameplay/player_play.h"

namespace kv {
namespace {

constexpr std::uint32_t kSoundQuietMs = 10000;
constexpr int kUnlimitedStages = 6;
constexpr int kLastTableStage = 5;

bool QuietLongEnough(bool playedBefore, std::uint32_t lastTime, std::uint32_t now) {
  return !playedBefore || now - lastTime >= kSoundQuietMs;
}

const PlayerPlay* OtherPlayer(const PlayerPlay& player, const StageJudge& judge) {
  for (int i = 0; i < judge.playerCount; ++i) {
    const PlayerPlay& p = judge.players[i];
    if (&p != &player && p.joined) return &p;
  }
  return nullptr;
}

}  // namespace

// Losses grow with difficulty and with the stage. Difficulty 4 in stage 1 of 3 gives the factor
// 1.0 + 1 / 3.9 = 1.256, so grades 3 and 4 get 31 and 62 points, while grade 2 stays at 0 until
// the final stage.
LifeTable MakeLifeTable(int difficulty, int stage, int maxStage) {
  const double base = (difficulty + 1) * 0.2;
  double factor = base + 0.7692307692307693;
  if (stage <= kLastTableStage) factor = base + stage / (std::max(1, maxStage) * 1.3);
  const bool finalStage = maxStage <= kLastTableStage && stage == maxStage;
  LifeTable table;
  table.points[2] = (difficulty > 6 || finalStage) ? static_cast<std::int32_t>(factor * 3) : 0;
  if (maxStage >= kUnlimitedStages) table.points[2] = 0;
  table.points[3] = static_cast<std::int32_t>(factor * 25);
  table.points[4] = static_cast<std::int32_t>(factor * 50);
  return table;
}

std::int32_t LifeChange(int grade, int power, int grooveLevel, const LifeTable& table) {
  grade = std::clamp(grade, 0, 4);
  if (grade <= 1) {
    if (power == 1) return 0;  // DROP
    return (grooveLevel / 6 + 1) * table.points[grade];
  }
  // The penalty exceeds a full gauge by one, so a single GOOD or worse kills even from 1700.
  if (power == 2) return kDeathPenalty;  // DEATH
  // The division comes first and truncates: 62 points at groove level 4 give 62 / 4 = 15, then
  // -45.
  return table.points[grade] / (grooveLevel / 2 + 2) * -3;
}

std::int32_t StartingLife(int power) { return power == 1 || power == 2 ? kLifeStartPower : kLifeStart; }

void ApplyLifeDelta(PlayerPlay& player, std::int32_t delta, StageJudge& judge) {
  if (!(player.playerState == 1 || (judge.reviveOption && judge.revivePool))) return;
  const std::int32_t before = player.life;
  player.life += delta;
  if (player.life < 1 && (player.playerState == 1 || player.playerState == 3) && before > 0) {
    player.life = kLifeLowest;
    player.playerState = 2;
    const PlayerPlay* other = OtherPlayer(player, judge);
    if (other && other->life < 1) judge.revivePool = false;
  }
  // A dead player starts from -100, so net gains of 10 need 21 steps to pass 100 and revive.
  if (player.life > 100 && player.playerState == 2 && before < 101) player.playerState = 3;
  player.life = std::clamp(player.life, kLifeLowest, kLifeHighest);
  if (judge.testPlay) return;
  if (before < kLifeHighest && player.life >= kLifeHighest &&
      QuietLongEnough(judge.cheerPlayed, judge.lastCheerTime, judge.now)) {
    judge.cheerPlayed = true;
    judge.lastCheerTime = judge.now;
    ++judge.sounds.cheer;
  }
  if (before >= 500 && player.life < 500 && QuietLongEnough(judge.booPlayed, judge.lastBooTime, judge.now)) {
    judge.booPlayed = true;
    judge.lastBooTime = judge.now;
    ++judge.sounds.boo;
  }
}

}  // namespace kv
