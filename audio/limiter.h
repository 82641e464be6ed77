#pragma once
// Soft limiter on the mixed output: leaves a mix that stays within full
// scale untouched (bit for bit), and when many sounds add up above it, turns
// the whole mix down at once and lets it come back over about 100 ms,
// instead of clipping every peak (which crackles).
#include <cstdint>

namespace kv {

class SoftLimiter {
 public:
  explicit SoftLimiter(int rate);
  // Limits interleaved frames in place.
  void Process(float* samples, int frames, int channels);
  float Gain() const { return gain_; }

 private:
  float gain_ = 1.0f;
  float release_;  // per-frame step of the way back to 1
};

}  // namespace kv
