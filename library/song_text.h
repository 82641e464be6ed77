#pragma once
// The number readings the song-file readers share (library/song_tokenizer.h
// finds the values they read).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Decimal reading as the song files need it: leading blanks, an optional sign,
// digits, an optional fraction and exponent; stops at the first character
// that cannot continue the number, and gives 0 when there is none. Never
// gives an infinity or NaN: values beyond the double range become +-DBL_MAX.
double ReadDecimal(std::string_view text, std::size_t* used = nullptr);
// Whole number reading (leading blanks, optional sign, digits), saturating.
std::int64_t ReadInteger(std::string_view text, std::size_t* used = nullptr);
// Digits only, as the chart prefixes read their feet rating; saturating at
// INT32_MAX; 0 when the text does not start with a digit.
std::int32_t ReadDigits(std::string_view text);

// A "position=value" list ("#CHANGEBPM:", "#FREEZE:") up to its ";": the
// "=" signs count the pairs, the items between "," and "=" are read as
// decimal numbers (a missing item reads 0).
struct NumberPair {
  double position = 0.0;
  double value = 0.0;
};
std::vector<NumberPair> ReadNumberPairs(std::string_view value);
// Conversions that never overflow: NaN gives 0, the rest is clamped.
std::int32_t SaturateToInt32(double value);
std::int64_t SaturateToInt64(double value);
float SaturateToFloat(double value);

}  // namespace kv
