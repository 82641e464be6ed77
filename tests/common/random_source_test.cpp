#include "common/random_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kv {
namespace {

std::vector<int> Draw(RandomSource& source, int count) {
  std::vector<int> draws;
  for (int i = 0; i < count; ++i) draws.push_back(source.Next());
  return draws;
}

TEST(RandomSourceTest, SameSeedGivesSameDrawsAndReseedingStartsAgain) {
  for (std::uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu}) {
    RandomSource a(seed), b(seed);
    const std::vector<int> first = Draw(a, 64);
    EXPECT_EQ(first, Draw(b, 64)) << "seed " << seed;
    a.Seed(seed);
    EXPECT_EQ(first, Draw(a, 64)) << "reseeded with " << seed;
  }
}

TEST(RandomSourceTest, DifferentSeedsGiveDifferentSequences) {
  // The stage seeds with its start time: two starts a millisecond apart
  // must not play the same draws.
  const std::array<std::uint32_t, 4> seeds = {1000, 1001, 1002, 86400000};
  std::vector<std::vector<int>> sequences;
  for (std::uint32_t seed : seeds) {
    RandomSource source(seed);
    sequences.push_back(Draw(source, 16));
  }
  for (std::size_t i = 0; i < sequences.size(); ++i) {
    for (std::size_t j = i + 1; j < sequences.size(); ++j) {
      EXPECT_NE(sequences[i], sequences[j]) << seeds[i] << " and " << seeds[j];
    }
  }
}

TEST(RandomSourceTest, DrawsCoverTheWholeRangeAndNothingBeyond) {
  RandomSource source(7);
  int lowest = kRandomDrawMax, highest = 0;
  std::array<int, 8> eighths{};  // r * 8 / 32768, as a pick among eight
  constexpr int kDraws = 200000;
  for (int i = 0; i < kDraws; ++i) {
    const int r = source.Next();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRandomDrawMax);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
    ++eighths[static_cast<std::size_t>(r * 8 / 32768)];
  }
  EXPECT_LT(lowest, 16);
  EXPECT_GT(highest, kRandomDrawMax - 16);
  for (int count : eighths) {
    EXPECT_GT(count, kDraws / 8 * 9 / 10);
    EXPECT_LT(count, kDraws / 8 * 11 / 10);
  }
}

TEST(RandomSourceTest, DrawsFunctionTakesFromTheSourceItself) {
  RandomSource source(99), copy(99);
  const std::function<int()> draws = source.Draws();
  for (int i = 0; i < 8; ++i) EXPECT_EQ(draws(), copy.Next());
  // The function and the source share one sequence.
  EXPECT_EQ(source.Next(), copy.Next());
}

TEST(RandomSourceTest, WordsSeedOtherGeneratorsDifferently) {
  RandomSource source(5);
  const std::uint32_t a = source.NextWord(), b = source.NextWord();
  EXPECT_NE(a, b);
  EXPECT_LT(a, 0x80000000u);
}

}  // namespace
}  // namespace kv
