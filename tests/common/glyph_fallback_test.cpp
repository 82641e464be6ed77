#include "common/glyph_fallback.h"

#include <gtest/gtest.h>

#include <string>

namespace kv {
namespace {

// A font of printable ASCII, like the game's bitmap font.
bool AsciiFont(char32_t c) { return c >= 32 && c <= 126; }
// A font that also has "é" and "ü", to see that drawn characters are kept whole.
bool LatinFont(char32_t c) { return AsciiFont(c) || c == U'\u00E9' || c == U'\u00FC'; }

TEST(GlyphFallback, TextTranslitOrMarkedCharacters) {
  struct Case {
    const char* what;
    bool (*font)(char32_t);
    std::string text;
    std::string translit;
    std::string shown;
  };
  const Case cases[] = {
      {"font has all", AsciiFont, "Plain Title", "Ignored", "Plain Title"},
      {"font has all, empty", AsciiFont, "", "", ""},
      {"font has all, non-ASCII it draws", LatinFont, "Caf\xC3\xA9 \xC3\xBC", "Cafe u", "Caf\xC3\xA9 \xC3\xBC"},
      {"lacks some, translit", AsciiFont, "\xE6\x84\x9B (Love)", "Ai (Love)", "Ai (Love)"},
      {"lacks some, translit with its own lack", AsciiFont, "\xE6\x84\x9B", "A\xE2\x98\x85", "A?"},
      {"lacks some, no translit", AsciiFont, "Caf\xC3\xA9", "", "Caf?"},
      {"lacks some, no translit, 3- and 4-byte", AsciiFont, "\xE6\x84\x9B-\xF0\x9F\x8E\xB5!", "", "?-?!"},
      {"lacks a control character", AsciiFont, "Tab\x01", "", "Tab?"},
      {"invalid bytes, no translit", AsciiFont, "A\xC3" "B\xFF", "", "A?B?"},
      {"overlong form", AsciiFont, "\xC0\xAF", "", "??"},
      {"surrogate", AsciiFont, "\xED\xA0\x80", "", "???"},
      {"cut-off character at the end", AsciiFont, "Ab\xE6\x84", "", "Ab??"},
      {"invalid bytes, translit", AsciiFont, "\xFFX", "Ex", "Ex"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextForFont(c.text, c.translit, c.font), c.shown) << c.what;
  }
}

TEST(GlyphFallback, ShowsAllOnlyForValidTextOfDrawnCharacters) {
  struct Case {
    std::string text;
    bool all;
  };
  for (const Case& c : {Case{"abc ~", true}, Case{"", true}, Case{"caf\xC3\xA9", false}, Case{"\x7F", false},
                        Case{"\xC3", false}}) {
    EXPECT_EQ(FontShowsAll(c.text, AsciiFont), c.all) << c.text;
  }
}

}  // namespace
}  // namespace kv
