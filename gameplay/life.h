#pragma once
// The life gauge: the per-stage life table and the change of life per grade.
#include <array>
#include <cstdint>

namespace kv {

struct PlayerPlay;
struct StageJudge;

inline constexpr std::int32_t kLifeLowest = -100;
inline constexpr std::int32_t kLifeHighest = 1700;
inline constexpr std::int32_t kLifeStart = 850;
inline constexpr std::int32_t kLifeStartPower = 1700;  // Power DROP and DEATH
inline constexpr std::int32_t kDeathPenalty = -1701;

// Life points by grade (PERFECT .. Miss), before the groove level.
struct LifeTable {
  std::array<std::int32_t, 5> points{10, 5, 0, 0, 0};
};

// `difficulty` is the Settings "Difficulty" (0..9), `maxStage` its "Max
// Stage" value (1..5, 6 for Unlimited), `stage` the stage number (0 demo).
LifeTable MakeLifeTable(int difficulty, int stage, int maxStage);

// The life delta for one judgement (power: the Power modifier value).
std::int32_t LifeChange(int grade, int power, int grooveLevel, const LifeTable& table);

std::int32_t StartingLife(int power);

// Applies a delta with the alive/revive rules, death and revive, the clamp
// and the cheer and boo requests.
void ApplyLifeDelta(PlayerPlay& player, std::int32_t delta, StageJudge& judge);

}  // namespace kv
