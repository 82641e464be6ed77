/*
 * Generates repeatable pseudo-random numbers from a block of 624 words, which is renewed whenever
 * Next has used it up.
 */
#include "backgrounds/mersenne_twister.h"

namespace kv {
namespace {
constexpr int kN = 624;
constexpr int kM = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
}  // namespace

void MersenneTwister::Seed(std::uint32_t seed) {
  // Forcing the low bit makes seeds 4 and 5 give the same sequence.
  std::uint32_t x = seed | 1u;
  for (std::uint32_t& word : state_) {
    word = x;
    x *= 69069u;
  }
  index_ = kN;
}

void MersenneTwister::Reload() {
  // Works in place: later words mix in ones already renewed, so the order matters.
  for (int i = 0; i < kN; ++i) {
    const std::uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % kN] & 0x7FFFFFFFu);
    state_[i] = state_[(i + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
  }
  index_ = 0;
}

std::uint32_t MersenneTwister::Next() {
  if (index_ >= kN) Reload();
  std::uint32_t y = state_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

int MersenneTwister::Choose(int n) {
  if (n <= 0) return 0;
  return static_cast<int>((static_cast<std::uint64_t>(Next()) * static_cast<std::uint64_t>(n)) >> 32);
}

}  // namespace kv
