/*
 * Loads a bitmap font, a picture of glyph cells plus a .def list of widths, and measures and draws
 * text with it. Each glyph is a sprite whose size, colour and alpha are set ahead of drawing by
 * SetFontStyle, which remembers the current style in the font and skips work when nothing changes.
 * The drawing functions therefore set a style first and then walk the text with a pen, once per
 * layer: shadow or outline below, the fill on top. Measuring uses the same advances and the same
 * end-of-text rule as drawing.
 */
#include "render/font.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/log.h"
#include "common/text.h"
#include "platform/message_box.h"
#include "render/image_loading.h"
#include "platform/path_resolve.h"

namespace kv {
namespace {

// Text ends at the terminating zero or the first byte of 128 or more.
bool EndsText(unsigned char c) { return c == 0 || c >= 128; }

void ReportGlyphError(const std::string& name, int index) {
  ShowMessageBox("Error", Format("Error loading font '%s', letter # %d", name.c_str(), index));
}

enum class DrawMode { kDraw, kClipped };

// Draws text at the glyphs' current style; returns the pen's end.
double DrawRun(Font& font, int size, int x, int y, std::string_view text, DrawMode mode) {
  double pen = x;
  // Advances are given for size 50, where the scale is 1: at size 25 an advance of 30 moves the
  // pen 15 pixels. The pen stays fractional and only the drawn position is rounded down, so
  // rounding errors do not add up along the line.
  const double scale = size * 0.02;
  for (unsigned char c : text) {
    if (EndsText(c)) break;
    if (c > 32) {
      Glyph& glyph = font.glyphs[c - 32];
      glyph.sprite.SetPosition(static_cast<int>(std::floor(pen)), y);
      if (mode == DrawMode::kClipped) {
        glyph.sprite.DrawClipped(font.clipLeft, font.clipTop, font.clipRight, font.clipBottom);
      } else {
        glyph.sprite.Draw();
      }
      pen += glyph.advance * scale;
    } else {
      // Spaces and control characters draw nothing and move on by the advance of glyph 0, the
      // space.
      pen += font.glyphs[0].advance * scale;
    }
  }
  return pen;
}

void DrawStyled(Font& font, int size, int colour, int x, int y, std::string_view text, int alpha, DrawMode mode) {
  // A negative colour marks the shadow pass. It takes this branch and so casts no shadow of its
  // own, which ends the recursion after one step.
  if (colour < 0) {
    colour = font.shadowColour;
  } else if (font.shadowEnabled) {
    DrawStyled(font, size, -1, x + font.shadowDx, y + font.shadowDy, text, alpha, mode);
  }
  // Has to follow the shadow pass, which leaves the glyphs in the shadow's colour.
  SetFontStyle(font, size, colour, alpha, kStyleAll);
  DrawRun(font, size, x, y, text, mode);
}

}  // namespace

// Resets only the shadow: off, black, 2 pixels right and down. The clip box and the current style
// keep their values.
void ResetFont(Font& font) {
  font.shadowEnabled = 0;
  font.shadowDx = 2;
  font.shadowDy = 2;
  font.shadowColour = 0;
}

// Fills the table from a comma-separated list and returns how many glyphs it names; the rest stay
// 0. "12,15," and a line break give 2 glyphs, while "12,,15" gives 3, the middle one with advance
// 0, because an empty item followed by a comma still holds a place. Text that is not a number also
// reads as 0.
int ParseFontAdvances(std::string_view text, std::array<std::int32_t, kMaxGlyphs>& advances) {
  advances.fill(0);
  int count = 0;
  std::string_view rest(text);
  while (count < kMaxGlyphs && !rest.empty()) {
    const std::size_t comma = rest.find(',');
    // Copied into a string because strtol needs a terminating zero, which a view into the list
    // does not have.
    const std::string item(rest.substr(0, comma));
    // A trailing comma (or line break) leaves an empty item: not a glyph.
    if (item.find_first_not_of(" \t\r\n") == std::string::npos && comma == std::string_view::npos) break;
    // Held to a width no glyph needs, so that sums of widths cannot overflow.
    const long advance = std::clamp(std::strtol(item.c_str(), nullptr, 10), -kMaxGlyphAdvance, kMaxGlyphAdvance);
    advances[static_cast<std::size_t>(count)] = static_cast<std::int32_t>(advance);
    ++count;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return count;
}

// Returns 0 only when the .def file cannot be opened, and then leaves the font as it was. A glyph
// that fails to load is reported by its index and the loop goes on to the next.
int LoadFont(Video* video, Font& font, const std::string& folder, const std::string& name) {
  std::ifstream def(ResolvePath(folder + "/" + name + ".def"), std::ios::binary);
  if (!def) return 0;
  std::ostringstream buffer;
  buffer << def.rdbuf();
  const std::string text = buffer.str();
  std::array<std::int32_t, kMaxGlyphs> advances{};
  const int count = ParseFontAdvances(text, advances);
  // All slots are written, not just the first count, so no advances of an earlier font survive.
  for (int k = 0; k < kMaxGlyphs; ++k) font.glyphs[k].advance = advances[static_cast<std::size_t>(k)];
  font.glyphCount = count;
  BitmapPtr picture = DecodePng(folder + "/" + name + ".png");
  for (int k = 0; k < count; ++k) {
    Sprite& sprite = font.glyphs[k].sprite;
    sprite.SetDither(0);
    const int x = kGlyphCell * (k % kGlyphsPerRow);
    const int y = kGlyphCell * (k / kGlyphsPerRow);
    if (!sprite.LoadFromBitmap(video, picture.get(), x, y, kGlyphCell, kGlyphCellHeight, 1)) {
      ReportGlyphError(name, k);
    }
  }
  // SetFontStyle compares against these values, so they have to describe the sprites as they are
  // just after loading.
  font.currentSize = kFontDesignSize;
  font.currentColour = 0xFFFFFF;
  font.currentAlpha = 255;
  return 1;
}

int LoadMainFont(Video* video, Font& font, std::string_view skinName) {
  const std::string skins = kSkinsFolder;
  // The default skin's font is used only when this skin's .def cannot be opened.
  if (LoadFont(video, font, skins + "/" + std::string(skinName), kMainFontName)) return 1;
  return LoadFont(video, font, skins + "/" + kDefaultSkinName, kMainFontName);
}

// Releases the glyph images only; advances and glyph count stay, so text can still be measured.
void FreeFont(Font& font) {
  for (Glyph& glyph : font.glyphs) glyph.sprite.Free();
}

void SetShadow(Font& font, int enabled, int dx, int dy, int colour) {
  font.shadowEnabled = enabled;
  font.shadowDx = dx;
  font.shadowDy = dy;
  font.shadowColour = colour;
}

// Only text drawn through DrawTextClipped is held to this box.
void SetTextClip(Font& font, int left, int top, int right, int bottom) {
  font.clipLeft = left;
  font.clipTop = top;
  font.clipRight = right;
  font.clipBottom = bottom;
}

// The bits of which select the parts that may change; the others are ignored even if they differ.
// All glyphs are changed together, so one stored style describes them all. A glyph sprite restyled
// elsewhere would break that, and a later call could wrongly see nothing to do.
void SetFontStyle(Font& font, int size, int colour, int alpha, int which) {
  const bool sizeChanged = (which & kStyleSize) && size != font.currentSize;
  const bool colourChanged = (which & kStyleColour) && colour != font.currentColour;
  const bool alphaChanged = (which & kStyleAlpha) && alpha != font.currentAlpha;
  if (!sizeChanged && !colourChanged && !alphaChanged) return;
  for (Glyph& glyph : font.glyphs) {
    if (sizeChanged) glyph.sprite.SetSize(size, size, 0);
    if (colourChanged) glyph.sprite.SetColour(static_cast<std::uint32_t>(colour));
    if (alphaChanged) glyph.sprite.SetAlphaFast(alpha);
  }
  if (sizeChanged) font.currentSize = size;
  if (colourChanged) font.currentColour = colour;
  if (alphaChanged) font.currentAlpha = static_cast<std::uint8_t>(alpha);
}

bool FontHasCharacter(const Font& font, char32_t character) {
  if (character < 32 || character > 126) return false;
  // A space needs no image, so it counts as present in any font. Others need their slot filled:
  // 'A' is 65 - 32 = 33 and needs at least 34 glyphs.
  return character == ' ' || static_cast<int>(character - 32) < font.glyphCount;
}

GlyphTest FontGlyphs(const Font& font) {
  // Holds a reference, so the font must outlive the returned test.
  return [&font](char32_t character) { return FontHasCharacter(font, character); };
}

int TextWidth(const Font& font, int size, std::string_view text) {
  long long sum = 0;
  for (unsigned char c : text) {
    if (EndsText(c)) break;
    sum += font.glyphs[c > 32 ? c - 32 : 0].advance;
  }
  // Rounded down once, after summing: advances 30 and 31 at size 25 make 30.5, so the width is 30.
  return static_cast<int>(std::floor(size * static_cast<double>(sum) * 0.02));
}

// Measures text without its markup: "{c1}Hi" is as wide as "Hi", and '^' takes no room. A brace
// that is not closed hides the rest of the text.
int MarkupWidth(const Font& font, int size, std::string_view text) {
  long long sum = 0;
  bool inTag = false;
  for (unsigned char c : text) {
    if (EndsText(c)) break;
    if (inTag) {
      if (c == '}') inTag = false;
      continue;
    }
    if (c == '{') {
      inTag = true;
      continue;
    }
    if (c == '^') continue;
    sum += font.glyphs[c > 32 ? c - 32 : 0].advance;
  }
  return static_cast<int>(std::floor(size * static_cast<double>(sum) * 0.02));
}

void DrawText(Font& font, int size, int colour, int x, int y, std::string_view text) {
  DrawStyled(font, size, colour, x, y, text, 255, DrawMode::kDraw);
}

void DrawTextAlpha(Font& font, int size, int colour, int x, int y, std::string_view text, int alpha) {
  DrawStyled(font, size, colour, x, y, text, alpha, DrawMode::kDraw);
}

void DrawTextClipped(Font& font, int size, int colour, int x, int y, std::string_view text, int alpha) {
  DrawStyled(font, size, colour, x, y, text, alpha, DrawMode::kClipped);
}

namespace {

// The outline: every glyph four times around its place. Tags ({...}) are
// skipped when skipTags is set.
void DrawOutline(Font& font, int size, int x, int y, std::string_view text, bool skipTags) {
  // Sets no style of its own, so the caller must have chosen the outline colour. The pen moves
  // exactly as in the fill pass, which keeps the fill centred on its outline.
  double pen = x;
  const double scale = size * 0.02;
  bool inTag = false;
  static constexpr int kOffsets[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  for (unsigned char c : text) {
    if (EndsText(c)) break;
    if (skipTags && inTag) {
      if (c == '}') inTag = false;
      continue;
    }
    if (skipTags && c == '{') {
      inTag = true;
      continue;
    }
    if (c > 32) {
      Glyph& glyph = font.glyphs[c - 32];
      const int px = static_cast<int>(std::floor(pen));
      for (const auto& offset : kOffsets) {
        glyph.sprite.SetPosition(px + offset[0], y + offset[1]);
        glyph.sprite.Draw();
      }
      pen += glyph.advance * scale;
    } else {
      pen += font.glyphs[0].advance * scale;
    }
  }
}

}  // namespace

void DrawTextOutlined(Font& font, int size, int outlineColour, int colour, int x, int y, std::string_view text,
                      int alpha) {
  SetFontStyle(font, size, outlineColour, alpha, kStyleAll);
  // The whole outline goes down before any fill; glyph by glyph, the outline of one letter would
  // cover the edge of the letter before it. The font's shadow plays no part here.
  DrawOutline(font, size, x, y, text, false);
  SetFontStyle(font, size, colour, alpha, kStyleAll);
  DrawRun(font, size, x, y, text, DrawMode::kDraw);
}

// Draws the outline of the whole text, then the fill, switching colour at tags such as {c2}.
// Returns the index from the last colour tag, or 0 without one, since firstIndex only picks the
// starting colour.
int DrawTextColoured(Font& font, int size, int outlineColour, int firstIndex, const std::uint32_t* colours,
                     int colourCount,
                     int x, int y, std::string_view text, int alpha) {
  if (colours == nullptr || colourCount < 1) return 0;
  auto colourAt = [&](int index) {
    // Indices beyond the list use its nearest end, and the mask drops any high byte, so the colour
    // is never negative.
    return static_cast<int>(colours[std::clamp(index, 0, colourCount - 1)] & 0xFFFFFF);
  };
  SetFontStyle(font, size, outlineColour, alpha, kStyleAll);
  DrawOutline(font, size, x, y, text, true);
  SetFontStyle(font, size, colourAt(firstIndex), alpha, kStyleAll);
  const double scale = size * 0.02;
  double pen = x;
  int index = 0;
  bool inTag = false;
  int tagLength = 0;
  char tag[2] = {0, 0};  // kept from tag to tag
  for (unsigned char c : text) {
    if (EndsText(c)) break;
    if (inTag) {
      if (c == '}') {
        inTag = false;
        if (tag[0] == 'c') {
          // Characters '0' to '8' give 0 to 8, anything above gives 9, anything below gives 0. The
          // index is returned unclamped: with four colours {c7} draws in colour 3 but returns 7.
          index = tag[1] < '0' ? 0 : tag[1] > '8' ? 9 : tag[1] - '0';
          SetFontStyle(font, size, colourAt(index), alpha, kStyleColour);
        }
      } else if (tagLength < 2) {
        // Only the first two characters of a tag are stored. As the old ones stay until
        // overwritten, "{}" after "{c2}" selects colour 2 again.
        tag[tagLength++] = static_cast<char>(c);
      }
      continue;
    }
    if (c == '{') {
      inTag = true;
      tagLength = 0;
      continue;
    }
    if (c > 32) {
      Glyph& glyph = font.glyphs[c - 32];
      glyph.sprite.SetPosition(static_cast<int>(std::floor(pen)), y);
      glyph.sprite.Draw();
      pen += glyph.advance * scale;
    } else {
      pen += font.glyphs[0].advance * scale;
    }
  }
  return index;
}

}  // namespace kv
