// Fitted titles (one line, or a title line over a smaller subtitle line) and
// rich text with inline pictures.
#include <algorithm>
#include <cmath>
#include <vector>

#include "render/font.h"

namespace kv {
namespace {

// One character or picture of a title.
struct TitleItem {
  // When set, sprite is used and character ignored; sprite is borrowed and may be null.
  bool picture = false;
  unsigned char character = ' ';
  Sprite* sprite = nullptr;
};

// How a title is laid out. attempted without split means one line scaled to exactly maxWidth;
// neither means one line at natural width. firstEnd and secondStart are item indexes, meaningful
// only when split is set; items between them are not drawn.
struct Layout {
  bool attempted = false;
  bool split = false;
  std::size_t firstEnd = 0;
  std::size_t secondStart = 0;
};

// Advance in font units, which ItemsWidth and DrawLine multiply by size * 0.02. A picture's draw
// width counts in the same units, so one 50 wide takes 20 pixels at size 20. Tab, line feed and
// space all take the advance of glyph 0.
int ItemAdvance(const Font& font, const TitleItem& item) {
  if (item.picture) return item.sprite ? item.sprite->Width() : 0;
  return font.glyphs[item.character > 32 ? item.character - 32 : 0].advance;
}

int ItemsWidth(const Font& font, int size, const std::vector<TitleItem>& items, std::size_t begin, std::size_t end) {
  long long sum = 0;
  for (std::size_t i = begin; i < end; ++i) sum += ItemAdvance(font, items[i]);
  // At size 20, advances summing to 333 give 133.2, floored to 133 pixels.
  return static_cast<int>(std::floor(size * static_cast<double>(sum) * 0.02));
}

// Ends at the first zero or non-ASCII byte, dropping the rest of the text. This keeps glyph
// indexes (character - 32) at 95 or below, and makes item indexes equal to byte offsets in the
// text.
std::vector<TitleItem> ItemsOfText(std::string_view text) {
  std::vector<TitleItem> items;
  for (unsigned char c : text) {
    if (c == 0 || c >= 128) break;
    items.push_back(TitleItem{false, c, nullptr});
  }
  return items;
}

// First index at or after from where the characters of pattern start (pictures never match).
std::size_t FindItems(const std::vector<TitleItem>& items, std::string_view pattern, std::size_t from = 0) {
  // Adding the pattern length on the left, rather than subtracting it from items.size(), avoids
  // unsigned wrap-around when the list is shorter than the pattern.
  for (std::size_t i = from; i + pattern.size() <= items.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < pattern.size() && match; ++k) {
      match = !items[i + k].picture && items[i + k].character == static_cast<unsigned char>(pattern[k]);
    }
    if (match) return i;
  }
  return std::string_view::npos;
}

struct Separator {
  std::size_t at = std::string_view::npos;  // first item of the match
  std::size_t last = 0;                      // last item of the match
};

// The separator search shared by plain and rich titles: tab, line feed,
// " -", "(", "[" (those two searched from minIndex), "~".
Separator FindSeparator(const std::vector<TitleItem>& items, std::size_t minIndex, bool dashFromAnywhere) {
  // Priority goes by kind of separator, not by position: in "a (b) - c" the dash at 5 wins over
  // the bracket at 2. Tab, line feed and "~" are not held to minIndex here, so callers check the
  // result themselves.
  Separator found;
  auto take = [&](std::size_t at, std::size_t length) {
    found.at = at;
    found.last = at + length - 1;
    return true;
  };
  if (std::size_t at = FindItems(items, "\t"); at != std::string_view::npos && take(at, 1)) return found;
  if (std::size_t at = FindItems(items, "\n"); at != std::string_view::npos && take(at, 1)) return found;
  // Only the first " -" is considered; if it lies before minIndex the search moves on to the
  // brackets.
  if (std::size_t at = FindItems(items, " -"); at != std::string_view::npos &&
                                              (dashFromAnywhere || at >= minIndex) && take(at, 2)) {
    return found;
  }
  if (std::size_t at = FindItems(items, "(", minIndex); at != std::string_view::npos && take(at, 1)) return found;
  if (std::size_t at = FindItems(items, "[", minIndex); at != std::string_view::npos && take(at, 1)) return found;
  if (std::size_t at = FindItems(items, "~"); at != std::string_view::npos && take(at, 1)) return found;
  return found;
}

void SetGlyphSizes(Font& font, int width, int height) {
  for (Glyph& glyph : font.glyphs) glyph.sprite.SetSize(width, height, 0);
}

// Draws items [begin, end) at factor s and line height h; returns nothing.
void DrawLine(Font& font, const std::vector<TitleItem>& items, std::size_t begin, std::size_t end, int x, int y,
              int size, double s, int h, int colour, int alpha) {
  // s scales widths only, while h sets the height independently, so squeezed text keeps its
  // height. Colour and alpha of the glyphs must already be set through SetFontStyle.
  SetGlyphSizes(font, static_cast<int>(std::floor(s * size)), h);
  const double step = s * size * 0.02;
  // Kept as a double and floored per item, so fractions of a pixel do not add up to a drift along
  // the line.
  double pen = x;
  for (std::size_t i = begin; i < end; ++i) {
    const TitleItem& item = items[i];
    if (item.picture) {
      // A picture that failed to load is skipped but still advances the pen by its Width().
      if (item.sprite != nullptr && item.sprite->Loaded()) {
        Sprite& picture = *item.sprite;
        const int w = picture.Width();
        picture.SetSize(static_cast<int>(std::floor(w * step)), h, 0);
        picture.SetColour(static_cast<std::uint32_t>(colour));
        picture.SetAlphaFast(alpha);
        picture.SetPosition(static_cast<int>(std::floor(pen)), y);
        picture.DrawClipped(font.clipLeft, font.clipTop, font.clipRight, font.clipBottom);
        // Must precede the ItemAdvance call below, which reads Width(): with the scaled size left
        // in place the pen would move by a width scaled twice. Later measurements of the same
        // picture rely on it too.
        picture.ResetSize();
        picture.SetAlphaFast(255);
      }
    } else if (item.character > 32) {
      Sprite& glyph = font.glyphs[item.character - 32].sprite;
      glyph.SetPosition(static_cast<int>(std::floor(pen)), y);
      glyph.DrawClipped(font.clipLeft, font.clipTop, font.clipRight, font.clipBottom);
    }
    pen += ItemAdvance(font, item) * step;
  }
}

void DrawLayout(Font& font, const std::vector<TitleItem>& items, const Layout& layout, int colour, int x, int y,
                int size, int maxWidth, int alpha) {
  if (!layout.split) {
    const int width = ItemsWidth(font, size, items, 0, items.size());
    double s = 1.0;
    // A text 400 wide with maxWidth 300 gets 0.75. The factor exceeds 1 when a narrower text was
    // attempted because of a tab or line feed. The width test prevents a division by zero.
    if (layout.attempted && width > 0) s = static_cast<double>(maxWidth) / width;
    DrawLine(font, items, 0, items.size(), x, y, size, s, size, colour, alpha);
  } else {
    const int h0 = TitleFirstLineHeight(size);
    const int h1 = TitleSecondLineHeight(size);
    const int w0 = ItemsWidth(font, size, items, 0, layout.firstEnd);
    const int w1 = ItemsWidth(font, size, items, layout.secondStart, items.size());
    const double s0 = w0 >= maxWidth && w0 > 0 ? static_cast<double>(maxWidth) / w0 : 1.0;
    // The subtitle runs at half width while its full-size width is below maxWidth, otherwise at
    // three quarters of the fitting factor: 400 into 300 gives 0.5625, which is 225 pixels.
    const double s1 = w1 >= maxWidth && w1 > 0 ? static_cast<double>(maxWidth) / w1 * 0.75 : 0.5;
    DrawLine(font, items, 0, layout.firstEnd, x, y, size, s0, h0, colour, alpha);
    // The second line starts 3 pixels above the bottom of the first: at size 30 the first is 18
    // high, so the second begins at y + 15.
    DrawLine(font, items, layout.secondStart, items.size(), x, y + h0 - 3, size, s1, h1, colour, alpha);
  }
  // The glyph sprites now carry this title's scaled sizes, so no real size may stay recorded as
  // current.
  font.currentSize = -1;
}

Layout PlainLayout(const Font& font, int sizeClass, int size, int maxWidth, const std::vector<TitleItem>& items) {
  Layout layout;
  const bool breaks = FindItems(items, "\t") != std::string_view::npos || FindItems(items, "\n") != std::string_view::npos;
  // A text exactly maxWidth wide already counts as too wide.
  layout.attempted = breaks || ItemsWidth(font, size, items, 0, items.size()) >= maxWidth;
  if (!layout.attempted) return layout;
  const Separator separator = FindSeparator(items, 3, false);
  // The first line needs at least three items, and size classes up to 17 stay on one line. The
  // layout returned here is still attempted, so DrawLayout scales that line to maxWidth.
  if (separator.at == std::string_view::npos || separator.at < 3 || sizeClass <= 17) return layout;
  layout.split = true;
  layout.firstEnd = separator.at;
  const unsigned char c = items[separator.at].character;
  // Whitespace at the split is dropped, other separators open the second line: "Song (Live)" gives
  // "(Live)", and "Song - Live" gives "- Live".
  layout.secondStart = (c == '\t' || c == '\n' || c == ' ') ? separator.at + 1 : separator.at;
  return layout;
}

// Unlike PlainLayout, a tab splits only when splitFlag is set, and a line feed only when the text
// is also too wide. Without splitFlag a wide text is just squeezed.
Layout RichLayout(const Font& font, int sizeClass, int size, int maxWidth, const std::vector<TitleItem>& items,
                  int splitFlag) {
  Layout layout;
  const bool wide = ItemsWidth(font, size, items, 0, items.size()) >= maxWidth;
  if (!splitFlag) {
    layout.attempted = wide;
    return layout;
  }
  Separator separator;
  if (wide) {
    layout.attempted = true;
    separator = FindSeparator(items, 1, true);
  } else {
    separator.at = FindItems(items, "\t");
    separator.last = separator.at;
    layout.attempted = separator.at != std::string_view::npos;
  }
  // The test on at comes first because last is also npos when no tab was found. A one-character
  // separator at index 0 is refused, while " -" there passes and leaves the first line empty.
  if (separator.at == std::string_view::npos || separator.last < 1 || sizeClass <= 17) return layout;
  layout.split = true;
  layout.firstEnd = separator.at;
  // Starts on the separator's last item, so "AB - C" continues with "- C". A tab is kept as well:
  // it draws nothing but indents the second line by one space advance.
  layout.secondStart = separator.last;
  return layout;
}

// The items borrow the nodes' sprites, so the list must outlive them. A zero or non-ASCII
// character ends the walk, dropping any pictures behind it.
std::vector<TitleItem> ItemsOfNodes(RichTextNode& first) {
  std::vector<TitleItem> items;
  for (RichTextNode* node = &first; node != nullptr; node = node->next.get()) {
    if (node->kind == kRichPicture) {
      items.push_back(TitleItem{true, 0, node->picture.get()});
    } else {
      if (node->character == 0 || node->character >= 128) break;
      items.push_back(TitleItem{false, node->character, nullptr});
    }
  }
  return items;
}

// True for names used as they stand: a leading slash, a drive letter, or a single leading dot.
// "../a.png" is not one, so it is resolved from the base folder.
bool IsOwnPath(std::string_view name) {
  if (name.empty()) return false;
  if (name[0] == '\\' || name[0] == '/') return true;
  if (name.size() > 1 && name[1] == ':') return true;
  return name[0] == '.' && !(name.size() > 1 && name[1] == '.');
}

}  // namespace

// The two heights share out the size, give or take rounding: size 30 gives 18 and 12, size 20
// gives 12 and 9.
int TitleFirstLineHeight(int size) { return (2 * size + 2) / 3 - 2; }
int TitleSecondLineHeight(int size) { return (size + 2) / 3 + 2; }

// Runs the same layout step as DrawTitle without drawing, so both agree on where a title splits.
// The indexes returned are byte offsets into text.
TitleSplit FindTitleSplit(const Font& font, int sizeClass, int size, int maxWidth, std::string_view text) {
  const Layout layout = PlainLayout(font, sizeClass, size, maxWidth, ItemsOfText(text));
  return TitleSplit{layout.attempted, layout.split, layout.firstEnd, layout.secondStart};
}

void DrawTitle(Font& font, int sizeClass, int colour, int x, int y, int size, int maxWidth, std::string_view text,
               int alpha) {
  // A negative colour marks the shadow pass, which takes the font's shadow colour and never
  // recurses further.
  if (colour < 0) {
    colour = font.shadowColour;
  } else if (font.shadowEnabled) {
    DrawTitle(font, sizeClass, -1, x + font.shadowDx, y + font.shadowDy, size, maxWidth, text, alpha);
  }
  // Has to follow the shadow pass, which leaves the glyphs in the shadow colour and at its own
  // sizes.
  SetFontStyle(font, size, colour, alpha, kStyleColour | kStyleAlpha);
  const std::vector<TitleItem> items = ItemsOfText(text);
  DrawLayout(font, items, PlainLayout(font, sizeClass, size, maxWidth, items), colour, x, y, size, maxWidth, alpha);
}

// Builds one node per byte or {picture} in the caller's head node, after freeing its old contents.
// Empty text leaves a single space.
void ParseRichText(Video* video, RichTextNode& first, std::string_view text, const std::string& baseFolder) {
  FreeRichText(first);
  RichTextNode* node = &first;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const std::size_t close = text.find('}', i + 1);
      if (close == std::string_view::npos) break;  // unterminated: nothing more
      std::string name(text.substr(i + 1, close - i - 1));
      std::replace(name.begin(), name.end(), '\\', '/');
      const std::string path = IsOwnPath(name) ? name : baseFolder + "/" + name;
      node->kind = kRichPicture;
      node->picture = std::make_unique<Sprite>();
      // The result is not checked: a picture that fails to load stays in the list and DrawLine
      // passes over it.
      node->picture->Load(video, path, 1, 1);
      i = close + 1;
    } else {
      node->kind = kRichCharacter;
      node->character = static_cast<std::uint8_t>(text[i]);
      ++i;
    }
    // A node is added only while text remains, so the list does not end in a spare one.
    if (i < text.size()) {
      node->next = std::make_unique<RichTextNode>();
      node = node->next.get();
    }
  }
}

void FreeRichText(RichTextNode& first) {
  // Unlink iteratively so that a long list does not recurse deeply.
  std::unique_ptr<RichTextNode> next = std::move(first.next);
  while (next) next = std::move(next->next);
  // The head belongs to the caller, so it is reset to a space instead of deleted.
  first.picture.reset();
  first.kind = kRichCharacter;
  first.character = ' ';
}

int RichTextWidth(const Font& font, int size, const RichTextNode& first) {
  // The cast only serves ItemsOfNodes, whose items hold writable sprite pointers for drawing;
  // measuring changes nothing.
  std::vector<TitleItem> items = ItemsOfNodes(const_cast<RichTextNode&>(first));
  return ItemsWidth(font, size, items, 0, items.size());
}

void DrawRichTitle(Font& font, int sizeClass, int colour, int x, int y, int size, int maxWidth, RichTextNode& first,
                   int alpha, int splitFlag) {
  if (colour < 0) {
    colour = font.shadowColour;
  } else if (font.shadowEnabled) {
    // Pictures are drawn in this pass too, tinted with the shadow colour, because DrawLine applies
    // the colour to them itself.
    DrawRichTitle(font, sizeClass, -1, x + font.shadowDx, y + font.shadowDy, size, maxWidth, first, alpha, splitFlag);
  }
  SetFontStyle(font, size, colour, alpha, kStyleColour | kStyleAlpha);
  const std::vector<TitleItem> items = ItemsOfNodes(first);
  DrawLayout(font, items, RichLayout(font, sizeClass, size, maxWidth, items, splitFlag), colour, x, y, size, maxWidth,
             alpha);
}

}  // namespace kv
