/*
 * Walks text one UTF-8 character at a time and works out how much of it a font can draw. DecodeAt
 * serves both walkers: FontShowsAll stops at the first byte or character that fails, while
 * WithMissingMarked puts a mark there and goes on. TextForFont tries FontShowsAll first and
 * otherwise marks the transliteration or the text.
 */
#include "common/glyph_fallback.h"

#include <cstdint>

namespace kv {
namespace {

// The character starting at text[at] and its length in bytes; length 0 for
// a byte that does not start a valid UTF-8 character (overlong forms and
// surrogates included).
struct Decoded {
  char32_t character = 0;
  std::size_t length = 0;
};

Decoded DecodeAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    // Example: C3 A9 takes 3 from the lead byte, then 3 << 6 | 0x29 gives 0xE9, which is above the
    // lowest of 0x80.
    length = 2, value = lead & 0x1Fu, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0Fu, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07u, lowest = 0x10000;
  } else {
    return {};
  }
  // Must come before the loop, which reads length - 1 bytes past the lead.
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  }
  if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return {};
  return {value, length};
}

}  // namespace

bool FontShowsAll(std::string_view text, const GlyphTest& has) {
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    if (d.length == 0 || !has(d.character)) return false;
    at += d.length;
  }
  return true;
}

std::string WithMissingMarked(std::string_view text, const GlyphTest& has) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Decoded d = DecodeAt(text, at);
    if (d.length == 0) {
      shown += kMissingGlyph;
      // Only one byte is skipped, so a three-byte character cut short after two bytes gives two
      // marks.
      ++at;
      continue;
    }
    if (has(d.character)) shown.append(text.substr(at, d.length));
    else shown += kMissingGlyph;
    at += d.length;
  }
  return shown;
}

std::string TextForFont(std::string_view text, std::string_view translit, const GlyphTest& has) {
  if (FontShowsAll(text, has)) return std::string(text);
  // A transliteration is preferred even when the font lacks some of its characters.
  if (!translit.empty()) return WithMissingMarked(translit, has);
  return WithMissingMarked(text, has);
}

}  // namespace kv
