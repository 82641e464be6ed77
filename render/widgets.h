#pragma once
// Small drawings shared by screens: the menu time limit, the stage header
// and the feet rating; and the difficulty tints.
#include <array>
#include <cstdint>

#include "render/sprite.h"

namespace kv {

struct Skin;

// BASIC, ANOTHER, MANIAC, SMANIAC.
inline constexpr std::array<std::uint32_t, 4> kDifficultyTints = {0xE0D400, 0xE84868, 0x10C050,
                                                                  0xD400E0};
std::uint32_t DifficultyTint(int difficulty);

inline constexpr std::int64_t kTimerWarningMs = 6000;

// One frame of a menu countdown.
struct CountdownStep {
  bool playTimer = false;  // play the sample "timer"
  bool expired = false;    // fell below 0 (now 0): force the confirmation
};
// Subtracts elapsedMs unless hold; reports the tick and the expiry.
CountdownStep StepMenuCountdown(std::int64_t& remainingMs, std::int64_t elapsedMs, bool hold);

// The two digits of the remaining time at (566, 0) and (598, 0); nothing when
// the settings' "Time Limit" is off. screenTimeMs drives the pulse below 6 s.
void DrawMenuTimer(Skin& skin, bool timeLimitOn, std::int64_t remainingMs, std::uint32_t screenTimeMs);
// The timer digits' seat: x 560 to the right edge, y 0 to 44.
inline constexpr int kMenuTimerSeatLeft = 560;
// Whether DrawMenuTimer drew its digits since the last call (the screen loop
// asks once a frame, so that the frame-rate text keeps clear of them).
bool TakeMenuTimerShown(Skin& skin);
// Tint of the timer digits.
std::uint32_t MenuTimerTint(std::int64_t remainingMs, std::uint32_t screenTimeMs);

// Stage header frames and the ordinal on the stages sheet.
enum class StageHeaderKind { kOrdinal, kFinal, kExtra, kSecondExtra, kStageZero };
StageHeaderKind StageHeaderFor(int stage, int limit, int maxStage);
// "st", "nd", "rd", "th" as 0..3.
int OrdinalSuffix(int number);
// maxStage is the settings' "Max Stage".
void DrawStageHeader(int stage, int x, int y, int limit, int maxStage, Sprite& sheet);

// A feet rating: slots icons 12 pixels apart (rated ones tinted), or above 10
// "LEVEL" and "x N" with one foot.
void DrawFeet(Skin& skin, int difficulty, int feet, int x, int y, int slots);

}  // namespace kv
