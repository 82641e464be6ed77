#pragma once
// The score text: a 30-character fixed-point decimal (characters 0..18 the
// digits above the units with leading zeros shown as blanks, 19 the units,
// 20..29 ten decimal places; no decimal point stored).
#include <cstdint>

namespace kv {

inline constexpr int kScoreTextLength = 30;
inline constexpr char kStartScoreText[] = "                   00000000000";

// `text` holds 31 chars (30 + terminator).
void ResetScoreText(char* text);
// Adds a non-negative increment; a negative one adds nothing.
void AddScore(char* text, double increment);
// The score as a whole number; capped at footRating x 10 000 000 when the
// rating is above 0.
double RoundedScore(const char* text, int footRating);

// What one arrow adds: note number x min(foot rating, 15) x weight /
// score divisor x 1 000 000 (weight 10 PERFECT or OK freeze, 5 GREAT).
double ArrowScore(std::int32_t noteNumber, int footRating, std::int64_t scoreDivisor, int weight);

}  // namespace kv
