// The bitmap font: loading, widths, plain, shadowed, coloured and fitted
// text, and rich text with pictures.
#include <gtest/gtest.h>

#include <fstream>

#include "render/image_loading.h"
#include "common/text.h"
#include "render/font.h"
#include "tests/render/render_test_support.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using test::ScratchFolder;
using test::VideoTest;

// Advances: space 10, then glyph k = 10 + k, except A (33) = 30 and B (34) = 20.
std::vector<int> TestAdvances() {
  std::vector<int> advances;
  for (int k = 0; k < 96; ++k) advances.push_back(10 + k);
  advances['A' - 32] = 30;
  advances['B' - 32] = 20;
  return advances;
}

void WriteFont(const fs::path& folder, const std::string& defText) {
  fs::create_directories(folder);
  std::ofstream(folder / "font-Main.def", std::ios::binary) << defText;
  // White cells; one clear pixel outside every cell keeps the picture 32-bit.
  std::vector<std::uint32_t> pixels(510 * 510, 0xFFFFFFFF);
  pixels.back() = 0;
  test::WriteImage((folder / "font-Main.png").string(), 510, 510, 32, pixels);
}

std::string DefText(const std::vector<int>& advances) {
  std::string text;
  for (std::size_t i = 0; i < advances.size(); ++i) text += (i ? ",\r\n " : "") + std::to_string(advances[i]);
  return text;
}

class FontTest : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    scratch_ = std::make_unique<ScratchFolder>("font");
    WriteFont("Fonts", DefText(TestAdvances()));
    ASSERT_EQ(LoadFont(&video_, skin_.font, "Fonts", "font-Main"), 1);
    ResetFont(skin_.font);
    SetTextClip(skin_.font, 0, 0, kScreenWidth, kScreenHeight);
  }
  void TearDown() override {
    FreeFont(skin_.font);
    ResetFont(skin_.font);
    scratch_.reset();
    VideoTest::TearDown();
  }
  std::unique_ptr<ScratchFolder> scratch_;
};

TEST_F(FontTest, LoadReadsAdvancesAndCutsGlyphCells) {
  const Font& font = skin_.font;
  EXPECT_EQ(font.glyphCount, 96);
  EXPECT_EQ(font.glyphs[0].advance, 10);
  EXPECT_EQ(font.glyphs['A' - 32].advance, 30);
  EXPECT_EQ(font.glyphs[95].advance, 105);
  EXPECT_TRUE(font.glyphs[95].sprite.Loaded());
  EXPECT_FALSE(font.glyphs[96].sprite.Loaded());
  EXPECT_EQ(font.glyphs[1].sprite.ImageWidth(), 51);
  EXPECT_EQ(font.glyphs[1].sprite.ImageHeight(), 50);
  EXPECT_EQ(font.currentSize, 50);
  EXPECT_EQ(LoadFont(&video_, skin_.font, "Nowhere", "font-Main"), 0);
  // More than 100 items: the first 100 are read.
  FreeFont(skin_.font);
  WriteFont("Many", DefText(std::vector<int>(120, 7)));
  ASSERT_EQ(LoadFont(&video_, skin_.font, "Many", "font-Main"), 1);
  EXPECT_EQ(skin_.font.glyphCount, 100);
}

TEST_F(FontTest, GlyphsOutsideASmallPictureStayEmpty) {
  FreeFont(skin_.font);
  fs::create_directories("Small");
  std::ofstream("Small/font-Main.def") << "10,11,12,13,14,15,16,17,18,19,20,21";
  // One row of cells only: glyphs 10 and 11 cannot be cut.
  std::vector<std::uint32_t> pixels(510 * 51, 0xFFFFFFFF);
  pixels.back() = 0;
  test::WriteImage("Small/font-Main.png", 510, 51, 32, pixels);
  ASSERT_EQ(LoadFont(&video_, skin_.font, "Small", "font-Main"), 1);
  EXPECT_TRUE(skin_.font.glyphs[9].sprite.Loaded());
  EXPECT_FALSE(skin_.font.glyphs[10].sprite.Loaded());
  EXPECT_EQ(skin_.font.glyphs[11].advance, 21);  // still advances
  EXPECT_EQ(TextWidth(skin_.font, 50, "*+"), 41);
}

TEST_F(FontTest, MainFontFallsBackToTheDefaultSkin) {
  FreeFont(skin_.font);
  WriteFont("Skins/Default", "7,8,9");
  fs::create_directories("Skins/Other");
  UseSkin(skin_, "Other");
  EXPECT_EQ(LoadMainFont(&video_, skin_.font, skin_.Name()), 1);
  EXPECT_EQ(skin_.font.glyphCount, 3);
  UseSkin(skin_, "Default");
}

TEST_F(FontTest, WidthsScaleTheAdvancesBySizeOverFifty) {
  struct Case {
    int size;
    const char* text;
    int width;
  };
  const Case cases[] = {
      {25, "AB", 25},                // ⌊25 x 50 x 0.02⌋
      {50, "AB", 50},   {17, "A", 10},  // ⌊17 x 30 x 0.02⌋ = ⌊10.2⌋
      {25, "A\tB", 30},              // codes below 32 count as the space
      {25, "A\xE9" "B", 15},         // a byte of 128 or more ends the text
      {25, "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextWidth(skin_.font, c.size, c.text), c.width) << c.text;
  EXPECT_EQ(MarkupWidth(skin_.font, 25, "a^b{c1}c"), TextWidth(skin_.font, 25, "abc"));
  EXPECT_EQ(MarkupWidth(skin_.font, 25, "A{unterminated"), TextWidth(skin_.font, 25, "A"));
}

TEST_F(FontTest, TitleSplitPointsAndLineHeights) {
  struct Case {
    int sizeClass;
    int maxWidth;
    const char* text;
    bool attempted, split;
    std::size_t firstEnd, secondStart;
  };
  const Case cases[] = {
      {30, 10, "Song (Remix)", true, true, 5, 5},
      {30, 1000, "Song (Remix)", false, false, 0, 0},
      {30, 10, "Ab(cd)", true, false, 0, 0},        // "(" at index 2: no split point
      {30, 10, "Abc(d)", true, true, 3, 3},         // at index 3 it is
      {30, 10, "Title -Sub-", true, true, 5, 6},    // second line starts after the space
      {30, 10, "Ti -x (y)", true, true, 6, 6},      // " -" at 2 is passed over for "("
      {30, 1000, "Top\tBottom", true, true, 3, 4},  // a tab always asks for a split
      {30, 1000, "Top\nBottom", true, true, 3, 4},
      {30, 1000, "To\tBottom", true, false, 0, 0},  // tab before index 3
      {30, 10, "Wave~Mix", true, true, 4, 4},
      {30, 10, "Long [Ex]", true, true, 5, 5},
      {17, 10, "Song (Remix)", true, false, 0, 0},  // size class 17 never splits
      {30, 10, "NoSeparator", true, false, 0, 0},
  };
  for (const Case& c : cases) {
    const TitleSplit split = FindTitleSplit(skin_.font, c.sizeClass, 30, c.maxWidth, c.text);
    EXPECT_EQ(split.attempted, c.attempted) << c.text;
    EXPECT_EQ(split.split, c.split) << c.text;
    if (c.split) {
      EXPECT_EQ(split.firstEnd, c.firstEnd) << c.text;
      EXPECT_EQ(split.secondStart, c.secondStart) << c.text;
    }
  }
  EXPECT_EQ(TitleFirstLineHeight(30), 18);
  EXPECT_EQ(TitleSecondLineHeight(30), 12);
  EXPECT_EQ(TitleFirstLineHeight(31), 19);
  EXPECT_EQ(TitleSecondLineHeight(31), 13);
}

TEST_F(FontTest, DrawTitleShowsTwoLinesAndMarksTheSizeStale) {
  Fill(0);
  DrawTitle(skin_.font, 30, 0xFFFFFF, 100, 100, 30, 40, "Song (Remix)", 255);
  // First line rows 100..117; second line from 100 + 18 - 3 = 115, 12 rows high.
  EXPECT_EQ(Pixel(101, 100), 0xFFFFFFu);
  EXPECT_EQ(Pixel(101, 120), 0xFFFFFFu);
  EXPECT_EQ(Pixel(101, 126), 0xFFFFFFu);
  EXPECT_EQ(Pixel(101, 127), 0u);
  EXPECT_EQ(skin_.font.currentSize, -1);
  // One squeezed line: no glyph reaches past x + W plus one glyph's width.
  Fill(0);
  DrawTitle(skin_.font, 30, 0xFFFFFF, 0, 200, 20, 60, "NoSeparatorAtAll", 255);
  EXPECT_EQ(Pixel(0, 200), 0xFFFFFFu);
  EXPECT_EQ(Pixel(0, 219), 0xFFFFFFu);
  EXPECT_EQ(Pixel(0, 220), 0u);
  EXPECT_EQ(Pixel(90, 210), 0u);
}

TEST_F(FontTest, RichTitlesSplitAtATabOnlyWhenAsked) {
  RichTextNode first;
  ParseRichText(&video_, first, "Ab\tCd", "Songs");
  // Split flag on: "Ab" 18 rows high, then from the tab at half width, 12 rows from y + 15.
  Fill(0);
  DrawRichTitle(skin_.font, 30, 0xFFFFFF, 100, 100, 30, 600, first, 255, 1);
  EXPECT_EQ(Pixel(101, 100), 0xFFFFFFu);
  EXPECT_EQ(Pixel(101, 120), 0u);           // the tab is not drawn
  EXPECT_EQ(Pixel(104, 120), 0xFFFFFFu);    // "C" after the tab's half advance of 3
  EXPECT_EQ(Pixel(104, 127), 0u);
  // Split flag off: one line of the full height.
  Fill(0);
  DrawRichTitle(skin_.font, 30, 0xFFFFFF, 100, 100, 30, 600, first, 255, 0);
  EXPECT_EQ(Pixel(101, 120), 0xFFFFFFu);
  EXPECT_EQ(Pixel(101, 129), 0xFFFFFFu);
  EXPECT_EQ(Pixel(101, 130), 0u);
  FreeRichText(first);
}

TEST_F(FontTest, DrawTextStopsAtHighBytesAndHonoursTheShadow) {
  Fill(0);
  DrawText(skin_.font, 10, 0xFFFFFF, 0, 0, "A\xE9" "B");
  EXPECT_EQ(Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(9, 9), 0xFFFFFFu);
  EXPECT_EQ(Pixel(12, 0), 0u);  // B would start at 6 and cover up to 15
  // Shadow enabled and colour -1: drawn once, in the shadow colour, at the position.
  Fill(0);
  SetShadow(skin_.font, 1, 3, 3, 0x00FF00);
  DrawText(skin_.font, 10, -1, 50, 50, "A");
  EXPECT_EQ(Pixel(50, 50), 0x00FF00u);
  EXPECT_EQ(Pixel(59, 59), 0x00FF00u);
  EXPECT_EQ(Pixel(62, 62), 0u);
  // A real colour first draws the shadow at the offset.
  Fill(0);
  DrawText(skin_.font, 10, 0xFF0000, 100, 100, "A");
  EXPECT_EQ(Pixel(100, 100), 0xFF0000u);
  EXPECT_EQ(Pixel(112, 112), 0x00FF00u);
  EXPECT_EQ(Pixel(113, 113), 0u);
}

TEST_F(FontTest, AlphaAndClipOfText) {
  Fill(0);
  DrawTextAlpha(skin_.font, 10, 0xFFFFFF, 0, 0, "A", 0);
  EXPECT_EQ(Pixel(1, 1), 0u);
  DrawTextAlpha(skin_.font, 10, 0xFFFFFF, 0, 0, "A", 128);
  EXPECT_EQ(Pixel(1, 1), static_cast<std::uint32_t>((255 * 128 >> 8) * 0x010101));
  Fill(0);
  SetTextClip(skin_.font, 0, 0, 5, 480);
  DrawTextClipped(skin_.font, 10, 0xFFFFFF, 0, 20, "A", 255);
  EXPECT_EQ(Pixel(4, 21), 0xFFFFFFu);
  EXPECT_EQ(Pixel(5, 21), 0u);
}

TEST_F(FontTest, OutlinedTextDrawsFourOffsetsThenTheText) {
  Fill(0);
  DrawTextOutlined(skin_.font, 10, 0x0000FF, 0xFFFFFF, 10, 10, "A", 255);
  EXPECT_EQ(Pixel(9, 9), 0x0000FFu);
  EXPECT_EQ(Pixel(20, 20), 0x0000FFu);
  EXPECT_EQ(Pixel(10, 10), 0xFFFFFFu);
  EXPECT_EQ(Pixel(19, 19), 0xFFFFFFu);
}

TEST_F(FontTest, ColourTagsSelectListEntries) {
  std::uint32_t colours[10];
  for (int i = 0; i < 10; ++i) colours[i] = 0x100000u * static_cast<std::uint32_t>(i + 1);
  struct Case {
    const char* text;
    int index;
  };
  const Case cases[] = {{"{c5}x", 5}, {"{c5}a{c}b", 5}, {"{ca}x", 9}, {"{c/}x", 0}, {"plain", 0}, {"{c3}{x7}", 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(DrawTextColoured(skin_.font, 10, 0, 1, colours, 10, 0, 0, c.text, 255), c.index) << c.text;
  }
  Fill(0);
  DrawTextColoured(skin_.font, 10, 0x000000, 1, colours, 10, 100, 100, "A{c4}A", 255);
  EXPECT_EQ(Pixel(100, 100), colours[1]);  // first index
  EXPECT_EQ(Pixel(109, 109), colours[4]);  // the second A starts at 106
  // A short list is never read past its end.
  EXPECT_EQ(DrawTextColoured(skin_.font, 10, 0, 0, colours, 2, 0, 0, "{c9}A", 255), 9);
}

TEST_F(FontTest, RichTextNodesPicturesAndWidth) {
  std::vector<std::uint32_t> pic(40 * 10, 0xFF00FF00);
  pic[0] = 0x00000000;
  test::WriteImage("Songs/pic.png", 40, 10, 32, pic);
  RichTextNode first;
  ParseRichText(&video_, first, "A{pic.png}B", "Songs");
  ASSERT_EQ(first.kind, kRichCharacter);
  ASSERT_NE(first.next, nullptr);
  EXPECT_EQ(first.next->kind, kRichPicture);
  ASSERT_NE(first.next->picture, nullptr);
  EXPECT_TRUE(first.next->picture->Loaded());
  ASSERT_NE(first.next->next, nullptr);
  EXPECT_EQ(first.next->next->character, 'B');
  EXPECT_EQ(first.next->next->next, nullptr);
  // 30 + 40 + 20 at size 25.
  EXPECT_EQ(RichTextWidth(skin_.font, 25, first), 45);
  Fill(0);
  DrawRichTitle(skin_.font, 30, 0xFFFFFF, 0, 0, 50, 600, first, 255, 1);
  EXPECT_EQ(Pixel(35, 5), 0x00FF00u);  // the picture after A (advance 30), 40 wide
  EXPECT_EQ(first.next->picture->Width(), 40);  // restored to its own size
  FreeRichText(first);
  EXPECT_EQ(first.next, nullptr);

  // An unterminated "{" at the end leaves one space node; a missing picture is still a picture node.
  ParseRichText(&video_, first, "ab{", "Songs");
  ASSERT_NE(first.next, nullptr);
  ASSERT_NE(first.next->next, nullptr);
  EXPECT_EQ(first.next->next->kind, kRichCharacter);
  EXPECT_EQ(first.next->next->character, ' ');
  EXPECT_EQ(first.next->next->next, nullptr);
  ParseRichText(&video_, first, "{missing.png}", "Songs");
  EXPECT_EQ(first.kind, kRichPicture);
  EXPECT_FALSE(first.picture->Loaded());
  EXPECT_EQ(RichTextWidth(skin_.font, 25, first), 0);
  FreeRichText(first);
}

TEST(FontCharacters, PrintableAsciiTheFontHasGlyphsFor) {
  struct Case {
    int glyphCount;
    char32_t character;
    bool has;
  };
  const Case cases[] = {
      {100, U' ', true},        {100, U'A', true},   {100, U'~', true},        {100, 0x7F, false},
      {100, 0x80, false},       {100, 0x83, false},  {100, U'\u00E9', false}, {100, U'\t', false},
      {100, U'\u611B', false}, {34, U'A', true},    {34, U'B', false},        {0, U' ', true},
      {0, U'!', false},
  };
  for (const Case& c : cases) {
    Font font;
    font.glyphCount = c.glyphCount;
    EXPECT_EQ(FontHasCharacter(font, c.character), c.has)
        << "glyphs " << c.glyphCount << " character " << static_cast<std::uint32_t>(c.character);
  }
}

}  // namespace
}  // namespace kv
