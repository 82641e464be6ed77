#pragma once
// The spectrum the visualization plug-ins draw: a 512-point FFT.
#include <array>

namespace kv {

inline constexpr int kFftPoints = 512;

// Magnitudes of bins 0..255 of `input` under a Hann window, scaled so that
// a full-scale sine centred on a bin reads about 1.0.
std::array<float, kFftPoints / 2> SpectrumMagnitudes(const std::array<float, kFftPoints>& input);

}  // namespace kv
