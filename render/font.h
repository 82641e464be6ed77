#pragma once
// The bitmap font font-Main: up to 100 glyph sprites (codes 32..131) cut
// from 51-pixel cells of a PNG, advance widths from a .def file, drawn at a
// design size of 50 and scaled by size / 50. Plain, shadowed, outlined,
// colour-coded, clipped and fitted title text, and rich text with inline
// pictures.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/glyph_fallback.h"
#include "render/sprite.h"

namespace kv {

inline constexpr int kMaxGlyphs = 100;
inline constexpr long kMaxGlyphAdvance = 1000;  // pixels at the design size
inline constexpr int kGlyphCell = 51;        // cell pitch in the font picture
inline constexpr int kGlyphCellHeight = 50;
inline constexpr int kGlyphsPerRow = 10;
inline constexpr int kFontDesignSize = 50;
inline constexpr const char* kMainFontName = "font-Main";
// The sizes the screens call the large and the small font.
inline constexpr int kLargeFontSize = 25;
inline constexpr int kSmallFontSize = 17;
// SetFontStyle's "which" bits.
inline constexpr int kStyleSize = 1;
inline constexpr int kStyleColour = 2;
inline constexpr int kStyleAlpha = 4;
inline constexpr int kStyleAll = 7;

struct Glyph {
  Sprite sprite;
  std::int32_t advance = 0;
};

struct Font {
  std::array<Glyph, kMaxGlyphs> glyphs;
  int glyphCount = 0;
  int currentSize = kFontDesignSize;
  int currentColour = 0xFFFFFF;
  std::uint8_t currentAlpha = 255;
  int shadowEnabled = 0;
  int shadowDx = 2, shadowDy = 2;
  int shadowColour = 0;
  int clipLeft = 0, clipTop = 0, clipRight = kScreenWidth, clipBottom = kScreenHeight;
};

// Whether the font draws a character: the printable ASCII ones it has
// glyphs for (its glyphs past "~" are the game's own symbols, not text).
bool FontHasCharacter(const Font& font, char32_t character);
// The same as the text fallback asks it.
GlyphTest FontGlyphs(const Font& font);

// Shadow off, offset (2, 2), shadow colour 0.
void ResetFont(Font& font);
// The advance widths of a .def text: comma-separated numbers, at most
// kMaxGlyphs (the rest 0). Returns the glyph count.
int ParseFontAdvances(std::string_view text, std::array<std::int32_t, kMaxGlyphs>& advances);
// Reads <folder>/<name>.def and .png and cuts the glyphs. 0 when the .def
// file cannot be opened, else 1 (a glyph that cannot be cut shows a message
// and stays empty).
int LoadFont(Video* video, Font& font, const std::string& folder, const std::string& name);
// Start-up: the skin's font-Main, else the Default skin's. 1 when loaded.
int LoadMainFont(Video* video, Font& font, std::string_view skinName);
void FreeFont(Font& font);
void SetShadow(Font& font, int enabled, int dx, int dy, int colour);
void SetTextClip(Font& font, int left, int top, int right, int bottom);
void SetFontStyle(Font& font, int size, int colour, int alpha, int which);

int TextWidth(const Font& font, int size, std::string_view text);
int MarkupWidth(const Font& font, int size, std::string_view text);
// colour < 0: the shadow colour.
void DrawText(Font& font, int size, int colour, int x, int y, std::string_view text);
void DrawTextAlpha(Font& font, int size, int colour, int x, int y, std::string_view text, int alpha);
void DrawTextClipped(Font& font, int size, int colour, int x, int y, std::string_view text, int alpha);
void DrawTextOutlined(Font& font, int size, int outlineColour, int colour, int x, int y, std::string_view text,
                      int alpha);
// Outlined text with {cN} colour tags selecting colours[N]; returns the last index.
// colourCount bounds the list: a tag past its end uses the last entry.
int DrawTextColoured(Font& font, int size, int outlineColour, int firstIndex, const std::uint32_t* colours,
                     int colourCount, int x, int y, std::string_view text, int alpha);
// A title fitted to maxWidth: one line, or split into a title line and a
// smaller subtitle line (size class above 17 only).
void DrawTitle(Font& font, int sizeClass, int colour, int x, int y, int size, int maxWidth, std::string_view text,
               int alpha);

// Where DrawTitle splits a text (for tests and callers that lay out).
struct TitleSplit {
  bool attempted = false;  // tab, line feed, or too wide
  bool split = false;
  std::size_t firstEnd = 0;     // first line is text[0, firstEnd)
  std::size_t secondStart = 0;  // second line is text[secondStart, end)
};
TitleSplit FindTitleSplit(const Font& font, int sizeClass, int size, int maxWidth, std::string_view text);
// Line heights of a split title at size e: ⌈2e/3⌉ - 2 and ⌈e/3⌉ + 2.
int TitleFirstLineHeight(int size);
int TitleSecondLineHeight(int size);

// Rich text: characters and inline pictures ({name} loads a picture).
struct RichTextNode {
  std::uint8_t kind = 0;  // 0 character, 1 picture
  std::uint8_t character = ' ';
  std::unique_ptr<Sprite> picture;
  std::unique_ptr<RichTextNode> next;
};
inline constexpr std::uint8_t kRichCharacter = 0;
inline constexpr std::uint8_t kRichPicture = 1;

void ParseRichText(Video* video, RichTextNode& first, std::string_view text, const std::string& baseFolder);
void FreeRichText(RichTextNode& first);
int RichTextWidth(const Font& font, int size, const RichTextNode& first);
void DrawRichTitle(Font& font, int sizeClass, int colour, int x, int y, int size, int maxWidth,
                   RichTextNode& first, int alpha, int splitFlag);

}  // namespace kv
