#pragma once
// Texts read as UTF-8 shown through a font that draws only some characters:
// the text itself when the font has every one of its characters, else its
// transliteration (when there is one), else the text with each character
// the font lacks shown as "?". What comes out holds only characters the
// font has (and "?"), so no stray byte of a longer character is ever drawn.
#include <functional>
#include <string>
#include <string_view>

namespace kv {

inline constexpr char kMissingGlyph = '?';

// Whether the font draws a character (a Unicode code point).
using GlyphTest = std::function<bool(char32_t)>;

// True when every character of text is valid UTF-8 the font has.
bool FontShowsAll(std::string_view text, const GlyphTest& has);
// The text with every character the font lacks (and every byte that is not
// part of a valid UTF-8 character) as kMissingGlyph.
std::string WithMissingMarked(std::string_view text, const GlyphTest& has);
// What to draw for text, with translit its transliteration (may be empty).
std::string TextForFont(std::string_view text, std::string_view translit, const GlyphTest& has);

}  // namespace kv
