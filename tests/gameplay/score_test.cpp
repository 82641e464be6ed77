// The 30-character score text: adding and rounding.
#include <gtest/gtest.h>

#include <string>

#include "gameplay/score.h"

namespace kv {
namespace {

// Adds scores into a fixed-width text and reads them back, to pin down its layout and rounding.
// After starts from a reset text, adds the increments in order and returns a copy; its buffer
// needs 31 bytes for 30 characters and the terminator. The last ten digits are decimals, so 1 is
// stored as a 1 and ten zeros. The other tests feed such a text to RoundedScore, which also takes
// the foot rating that caps the result.
std::string After(std::initializer_list<double> increments) {
  char text[31];
  ResetScoreText(text);
  for (double inc : increments) AddScore(text, inc);
  return text;
}

TEST(ScoreText, AddingKeepsTheFixedPointLayout) {
  struct Case {
    std::initializer_list<double> increments;
    const char* expected;
  } cases[] = {
      {{}, "                   00000000000"},
      {{1}, "                   10000000000"},
      {{0.5, 0.5}, "                   10000000000"},
      {{8333333.3333333333}, "             83333333333333330"},
      {{999.99999999996}, "                10000000000000"},  // printed rounded to ten places
      {{12.25, 0.75, 100}, "                 1130000000000"},
      {{-5}, "                   00000000000"},
  };
  for (const Case& c : cases) EXPECT_EQ(After(c.increments), c.expected);
}

TEST(ScoreText, PerfectGameOfThreeNotes) {
  // N = 3, divisor 6, foot 5: 1, 2 and 3 sixths of 50 000 000.
  char text[31];
  ResetScoreText(text);
  for (int n = 1; n <= 3; ++n) AddScore(text, ArrowScore(n, 5, 6, 10));
  EXPECT_DOUBLE_EQ(RoundedScore(text, 5), 50000000.0);
  // 1 x 5 x 10 / 6 million is about 8333333.33, so the shares for 1, 2 and 3 add up to the full 50
  // 000 000.
  EXPECT_DOUBLE_EQ(ArrowScore(1, 5, 6, 10), 50000000.0 / 6);
  EXPECT_DOUBLE_EQ(ArrowScore(1, 20, 6, 5), 15 * 5 / 6.0 * 1000000);  // ratings above 15 count as 15
}

TEST(ScoreText, RoundingLooksAtTheSecondDecimal) {
  // In these cases a score goes up only when both decimals are 5 or more: 12.55 and 12.96 do,
  // 12.49 and 12.94 do not. A foot of 0 means no cap, which is why 60000000 stays as it is.
  struct Case {
    double score;
    int foot;
    double expected;
  } cases[] = {
      {12.49, 0, 12},  {12.55, 0, 13}, {12.94, 0, 12}, {12.96, 0, 13},
      {49999998.5, 5, 49999998},  // + 2 does not exceed the cap
      {49999998.56, 5, 50000000}, // it does: exactly foot x 10 000 000
      {60000000, 5, 50000000},    {60000000, 0, 60000000},
  };
  for (const Case& c : cases) {
    char text[31];
    ResetScoreText(text);
    AddScore(text, c.score);
    EXPECT_DOUBLE_EQ(RoundedScore(text, c.foot), c.expected) << c.score;
  }
}

}  // namespace
}  // namespace kv
