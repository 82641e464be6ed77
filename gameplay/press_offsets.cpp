/*
 * Keeps a count and two running sums, from which mean and deviation follow without a list of
 * presses, so merging two stages is plain addition; both texts are built on these results.
 */
#include "gameplay/press_offsets.h"

#include <algorithm>
#include <cmath>

namespace kv {

void PressOffsets::Add(double offsetMs) {
  ++count;
  sum += offsetMs;
  sumOfSquares += offsetMs * offsetMs;
}

void PressOffsets::Merge(const PressOffsets& other) {
  count += other.count;
  sum += other.sum;
  sumOfSquares += other.sumOfSquares;
}

double PressOffsets::Mean() const { return count > 0 ? sum / count : 0.0; }

double PressOffsets::StandardDeviation() const {
  if (count < 2) return 0.0;
  // Offsets -10 and 20 have the mean 5 and the variance 500 / 2 - 25 = 225, so the deviation is
  // 15.
  const double mean = Mean();
  // Rounding can leave the variance of equal offsets a hair below zero.
  return std::sqrt(std::max(0.0, sumOfSquares / count - mean * mean));
}

std::string MeanOffsetText(const PressOffsets& offsets) {
  if (offsets.count == 0) return {};
  const long ms = std::lround(offsets.Mean());
  if (ms == 0) return "on time";
  return (ms < 0 ? "early " : "late ") + std::to_string(std::labs(ms)) + " ms";
}

std::string SpreadText(const PressOffsets& offsets) {
  if (offsets.count == 0) return {};
  return "spread (SD) " + std::to_string(std::lround(offsets.StandardDeviation())) + " ms";
}

}  // namespace kv
