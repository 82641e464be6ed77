/*
 * Turns the numbers written in song files into values that stay finite and in range. ReadDecimal
 * does the parsing for ReadNumberPairs, which cuts its list into items and passes them on one by
 * one. The three conversions clamp a double first, because casting one that does not fit the
 * target type is undefined in C++. Nothing is kept between calls.
 */
#include "library/song_text.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

double ReadDecimal(std::string_view text, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on either side of the point count together, so ".5" and "5." are numbers while "-" or
  // "." alone is not. `used` is then 0 even if blanks were skipped, which tells a missing number
  // from a written 0.
  if (digits == 0) {
    if (used) *used = 0;
    return 0.0;
  }
  // An exponent belongs to the number only if a digit follows: "12e+" reads as 12 with `used` at
  // 2, leaving "e+" to the caller.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t e = i + 1;
    if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
    if (e < text.size() && IsDigit(text[e])) {
      while (e < text.size() && IsDigit(text[e])) ++e;
      i = e;
    }
  }
  if (used) *used = i;
  // The extent holds only sign, digits, "." and an exponent, so strtod reads
  // exactly it (no hexadecimal, "inf" or "nan" forms).
  std::string number(text.substr(start, i - start));
  double value = std::strtod(number.c_str(), nullptr);
  if (std::isnan(value)) return 0.0;
  if (std::isinf(value)) return value > 0 ? DBL_MAX : -DBL_MAX;
  return value;
}

std::int64_t ReadInteger(std::string_view text, std::size_t* used) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t first = i;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  while (i < text.size() && IsDigit(text[i])) {
    int d = text[i++] - '0';
    // The test comes before the multiplication, so the sum cannot overflow. With value
    // 922337203685477580 a digit 7 still fits exactly, while an 8 saturates; further digits then
    // stay at the maximum. The lowest result is -kMax, so the negation below fits too.
    value = (value > (kMax - d) / 10) ? kMax : value * 10 + d;
  }
  if (i == first) {
    if (used) *used = 0;
    return 0;
  }
  if (used) *used = i;
  return negative ? -value : value;
}

std::int32_t ReadDigits(std::string_view text) {
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDigit(c)) break;
    value = value * 10 + (c - '0');
    // Clamping after each digit keeps the next step, ten times the value plus nine, well inside 64
    // bits.
    if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(value);
}

std::vector<NumberPair> ReadNumberPairs(std::string_view value) {
  std::size_t semicolon = value.find(';');
  if (semicolon != std::string_view::npos) value = value.substr(0, semicolon);
  std::size_t pairs = 0;
  for (char c : value) pairs += c == '=';
  std::vector<NumberPair> out;
  out.reserve(pairs);
  std::size_t at = 0;
  // Both separators end an item alike, so only the order tells positions from values:
  // "0=120,4=180" gives (0, 120) and (4, 180). After the last item `at` is one past the size,
  // where substr would throw; the first test returns 0 instead.
  auto nextItem = [&]() {
    if (at > value.size()) return 0.0;
    std::size_t end = value.find_first_of(",=", at);
    if (end == std::string_view::npos) end = value.size();
    double number = ReadDecimal(value.substr(at, end - at));
    at = end + 1;
    return number;
  };
  for (std::size_t i = 0; i < pairs; ++i) {
    NumberPair pair;
    pair.position = nextItem();
    pair.value = nextItem();
    out.push_back(pair);
  }
  return out;
}

std::int32_t SaturateToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

std::int64_t SaturateToInt64(double value) {
  if (std::isnan(value)) return 0;
  // No double equals the int64 maximum. This bound is the last double below 2^63, so whatever
  // passes both tests fits the cast.
  if (value >= 9.2233720368547748e18) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9.2233720368547748e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

float SaturateToFloat(double value) {
  if (std::isnan(value)) return 0.0f;
  if (value > FLT_MAX) return FLT_MAX;
  if (value < -FLT_MAX) return -FLT_MAX;
  return static_cast<float>(value);
}

}  // namespace kv
