/*
 * Scales whole frames by one shared gain that drops at once on a peak and recovers gradually,
 * which keeps the balance between channels.
 */
#include "audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// Full scale: a mix that fits the 16-bit range passes unchanged.
constexpr float kCeiling = 1.0f;
// Time constant: after 0.1 s about 63% of the reduction is gone.
constexpr double kReleaseSeconds = 0.1;
}  // namespace

SoftLimiter::SoftLimiter(int rate)
    : release_(static_cast<float>(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(rate, 1000))))) {}

void SoftLimiter::Process(float* samples, int frames, int channels) {
  for (int f = 0; f < frames; ++f) {
    float* frame = samples + static_cast<std::ptrdiff_t>(f) * channels;
    float peak = 0.0f;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c]));
    if (gain_ < 1.0f) {
      gain_ += (1.0f - gain_) * release_;
      if (gain_ > 0.99999f) gain_ = 1.0f;
    }
    // A peak of 2.0 sets the gain to 0.5.
    if (peak * gain_ > kCeiling) gain_ = kCeiling / peak;
    if (gain_ != 1.0f) {
      for (int c = 0; c < channels; ++c) frame[c] *= gain_;
    }
  }
}

}  // namespace kv
