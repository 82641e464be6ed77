#pragma once
// The text of a song file as every reader sees it, and the number readings
// they share. A song file is 8-bit text; a CR before an LF is dropped and
// every "//" comment is overwritten with blanks up to its line end.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class SongTextStatus { kOk, kCannotOpen, kEmpty, kNoMemory };

// Reads the whole file at path (resolved as a content path) into text.
SongTextStatus ReadSongText(const std::string& path, std::string& text);
// CR-LF to LF and the comment blanking, in place, for text already in memory.
void PrepareSongText(std::string& text);
void BlankComments(std::string& text);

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
// The value of the first occurrence of tag in text, up to the next ";" (or
// the end of the text). *found tells whether the tag was there.
std::string_view TagValue(std::string_view text, std::string_view tag, bool* found = nullptr);

// Conversions that never overflow: NaN gives 0, the rest is clamped.
std::int32_t SaturateToInt32(double value);
std::int64_t SaturateToInt64(double value);
float SaturateToFloat(double value);

}  // namespace kv
