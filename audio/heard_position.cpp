/*
 * Estimates the heard output frame from the last buffer's time stamp, and holds the result
 * whenever an estimate falls behind an earlier one.
 */
#include "audio/heard_position.h"

#include <algorithm>

namespace kv {

void HeardPosition::OnBuffer(std::int64_t first, int frames, std::int64_t nowUs) {
  anchorFrame_ = first;
  anchorUs_ = nowUs;
  capFrame_ = first + frames;
}

std::int64_t HeardPosition::Raw(std::int64_t nowUs) const {
  const std::int64_t elapsedUs = std::max<std::int64_t>(nowUs - anchorUs_, 0);
  // At 44100 Hz, 10000 microseconds advance 441 frames.
  const std::int64_t advanced = elapsedUs * rate_ / 1000000;
  return std::min(anchorFrame_ + advanced, capFrame_);
}

std::int64_t HeardPosition::Heard(std::int64_t nowUs) {
  const std::int64_t heard = std::max<std::int64_t>(Raw(nowUs) - latency_, 0);
  last_ = std::max(last_, heard);
  return last_;
}

}  // namespace kv
