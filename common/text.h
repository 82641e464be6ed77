#pragma once
// Small text helpers shared across the program.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv {

// printf-style formatting into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies text into a fixed, zero-terminated field of width bytes (truncating).
void CopyToField(char* field, std::size_t width, std::string_view text);
// Reads a zero-terminated field of at most width bytes.
std::string_view FieldText(const char* field, std::size_t width);
// Takes the next line off text (up to "\n", or the rest), without a
// carriage return at its end (files written on Windows).
std::string_view NextLine(std::string_view& text);
// Compares ASCII text without regard to letter case: <0, 0 or >0.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace kv
