#include "gameplay/score.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kv {
namespace {

constexpr int kUnitsIndex = 19;
constexpr int kFirstAddedIndex = 2;

int DigitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : 0; }

}  // namespace

void ResetScoreText(char* text) { std::memcpy(text, kStartScoreText, kScoreTextLength + 1); }

void AddScore(char* text, double increment) {
  if (!(increment > 0.0)) return;
  char printed[64];
  int length = std::snprintf(printed, sizeof printed, "%30.10f", increment);
  // Wider than 30 characters: the digits above index 0 of the score are lost.
  const char* inc = printed + std::max(0, length - kScoreTextLength);
  int carry = 0;
  for (int i = kScoreTextLength - 1; i >= kFirstAddedIndex; --i) {
    // The increment's decimal point sits at index 19: from the units down,
    // its characters are one to the left of the score's.
    int from = i > kUnitsIndex ? i : i - 1;
    int sum = DigitOf(text[i]) + DigitOf(inc[from]) + carry;
    carry = sum / 10;
    text[i] = static_cast<char>('0' + sum % 10);
  }
  for (int i = kFirstAddedIndex; i < kUnitsIndex && (text[i] == '0' || text[i] == ' '); ++i) text[i] = ' ';
  text[kScoreTextLength] = '\0';
}

double RoundedScore(const char* text, int footRating) {
  char copy[kScoreTextLength + 1];
  std::memcpy(copy, text, kScoreTextLength);
  copy[kScoreTextLength] = '\0';
  if (copy[21] > '4') AddScore(copy, 0.5);
  copy[kUnitsIndex + 1] = '\0';
  double value = std::strtod(copy, nullptr);
  if (footRating > 0) {
    const double cap = footRating * 10000000.0;
    if (value + 2 > cap) value = cap;
  }
  return value;
}

double ArrowScore(std::int32_t noteNumber, int footRating, std::int64_t scoreDivisor, int weight) {
  if (scoreDivisor <= 0) return 0.0;
  return static_cast<double>(noteNumber) * std::min(footRating, 15) * weight / static_cast<double>(scoreDivisor) *
         1000000.0;
}

}  // namespace kv
