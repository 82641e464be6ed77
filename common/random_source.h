#pragma once
// The game's random numbers: one seeded generator, made by its owner and
// handed to whoever draws. Draws are 0..32767, the range the callers scale
// with r * n / 32767 (or / 32768) to pick among n things.
#include <cstdint>
#include <functional>
#include <random>

namespace kv {

inline constexpr int kRandomDrawMax = 32767;

class RandomSource {
 public:
  explicit RandomSource(std::uint32_t seed = 1) { Seed(seed); }

  // Starts the sequence again: the same seed gives the same draws.
  void Seed(std::uint32_t seed) { engine_.seed(seed); }
  // 0..32767.
  int Next() { return static_cast<int>((engine_() >> 16) & kRandomDrawMax); }
  // A whole 31-bit word, for seeding a generator of its own.
  std::uint32_t NextWord() { return static_cast<std::uint32_t>(engine_()); }
  // Next() as a function, for the callers that take one; the source must
  // outlive it.
  std::function<int()> Draws() {
    return [this] { return Next(); };
  }

 private:
  std::minstd_rand engine_;
};

}  // namespace kv
