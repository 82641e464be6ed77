/*
 * Computes a magnitude spectrum with an in-place radix-2 FFT. The window, twiddle factors and
 * reordering table are built once, on first use, and are read-only afterwards, so calls share no
 * changing state.
 */
#include "audio/fft.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace kv {
namespace {

struct FftTables {
  std::array<float, kFftPoints> window{};
  std::array<std::complex<float>, kFftPoints / 2> twiddle{};
  std::array<int, kFftPoints> reversed{};
  FftTables() {
    for (int i = 0; i < kFftPoints; ++i) {
      window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / kFftPoints));
      // Mirrors the nine index bits: 1 becomes 256 and 3 becomes 384. Input stored in this order
      // lets the butterflies below run in place.
      int r = 0;
      for (int bit = 1, rbit = kFftPoints / 2; bit < kFftPoints; bit <<= 1, rbit >>= 1) {
        if (i & bit) r |= rbit;
      }
      reversed[i] = r;
    }
    for (int k = 0; k < kFftPoints / 2; ++k) {
      const double angle = -2.0 * std::numbers::pi * k / kFftPoints;
      twiddle[k] = {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
    }
  }
};

const FftTables& Tables() {
  static const FftTables tables;
  return tables;
}

}  // namespace

std::array<float, kFftPoints / 2> SpectrumMagnitudes(const std::array<float, kFftPoints>& input) {
  const FftTables& t = Tables();
  std::array<std::complex<float>, kFftPoints> data;
  for (int i = 0; i < kFftPoints; ++i) data[t.reversed[i]] = input[i] * t.window[i];
  for (int size = 2; size <= kFftPoints; size <<= 1) {
    const int half = size / 2;
    // One table serves all sizes: at size 8 the stride is 64, so k = 1 reads the factor for an
    // eighth of a turn.
    const int stride = kFftPoints / size;
    for (int start = 0; start < kFftPoints; start += size) {
      for (int k = 0; k < half; ++k) {
        const std::complex<float> odd = data[start + k + half] * t.twiddle[k * stride];
        data[start + k + half] = data[start + k] - odd;
        data[start + k] += odd;
      }
    }
  }
  // Hann window: coherent gain 0.5, so a sine of amplitude A gives A * N / 4.
  std::array<float, kFftPoints / 2> out{};
  // With 512 points, amplitude 1 gives 128, and 128 * 4 / 512 is 1.
  constexpr float kScale = 4.0f / kFftPoints;
  for (int k = 0; k < kFftPoints / 2; ++k) out[k] = std::abs(data[k]) * kScale;
  return out;
}

}  // namespace kv
