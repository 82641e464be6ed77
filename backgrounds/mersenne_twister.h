#pragma once
// MT19937 for the random background's choices, seeded the classic way
// (first word seed | 1, each next word the previous times 69069), so that a
// song's "#RANDSEED:" gives the same background on every machine.
#include <array>
#include <cstdint>

namespace kv {

class MersenneTwister {
 public:
  explicit MersenneTwister(std::uint32_t seed = 4357u) { Seed(seed); }
  void Seed(std::uint32_t seed);
  std::uint32_t Next();
  // Uniform in 0 .. n - 1: floor(r * n / 2^32); 0 when n <= 0.
  int Choose(int n);

 private:
  void Reload();
  std::array<std::uint32_t, 624> state_{};
  int index_ = 624;
};

}  // namespace kv
