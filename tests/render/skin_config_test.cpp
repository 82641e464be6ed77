// The kvr2-skin.cfg reader: value syntax, sections, limits and the fields
// that survive from one skin to the next.
#include <gtest/gtest.h>

#include <string>

#include "render/skin_config.h"

namespace kv {
namespace {

// Feeds skin configuration text to the reader and compares the fields of the resulting record.
// Read resets the record first and applies the text second, so a field the text leaves out shows
// its default, or the value of the skin passed in where the reset keeps it. The record is passed
// by value and returned, which lets a test chain two skins. The number and hold colour tests call
// their functions directly, with no record.
SkinRecord Read(const std::string& text, SkinRecord skin = SkinRecord{}) {
  ResetSkinRecord(skin);
  ApplySkinConfigText(skin, text);
  return skin;
}

TEST(SkinNumber, HexadecimalAndDecimalReading) {
  struct Case {
    const char* text;
    std::uint32_t value;
  };
  // Digits alone are decimal, so 16711680 and FF0000 are the same colour, while a hexadecimal
  // letter or a leading lower-case x makes the text hexadecimal. Reading stops at a character that
  // does not fit: 12.9 gives 12, and 0x FF gives 0. Of 0x1234567 the low 24 bits stay.
  const Case cases[] = {
      {"0xFF0000", 0xFF0000}, {"FF0000", 0xFF0000},   {"16711680", 16711680}, {"123456", 123456},
      {"ff8000", 0xFF8000},   {"0x FF", 0},           {"0xG1", 0},            {"12.9", 12},
      {"0x1234567", 0x234567}, {"x10", 0x10},         {"0XFF", 0},            {"7,8", 7},
      {"  42", 42},           {"abc", 0xABC},         {"0x12,34", 0x12},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseSkinNumber(c.text), c.value) << c.text;
  EXPECT_EQ(ParseSkinList("1,0x2,FF, 5", 10), (std::vector<std::uint32_t>{1, 2, 0xFF, 5}));
  EXPECT_EQ(ParseSkinList("1,2,3,4", 2), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_TRUE(ParseSkinList("", 4).empty());
}

TEST(SkinConfig, ColourKeysInTheColoursSection) {
  struct Case {
    const char* line;
    std::uint32_t SkinRecord::*field;
    std::uint32_t value;
  };
  // An empty value leaves the default, unlike an unreadable one such as 0x x, which gives 0.
  // SelectSong_Modifier reads as if its first character were skipped: 12345 gives 2345, and
  // 0xFF8000 keeps its value because a leading x is enough for hexadecimal.
  const Case cases[] = {
      {"RegPerfect=0xFF0000", &SkinRecord::regPerfect, 0xFF0000},
      {"RegPerfect=FF0000", &SkinRecord::regPerfect, 0xFF0000},
      {"RegPerfect=16711680", &SkinRecord::regPerfect, 0xFF0000},
      {"RegPerfect=123456", &SkinRecord::regPerfect, 123456},
      {"RegPerfect=", &SkinRecord::regPerfect, 0xFEFE56},
      {"RegGreat=0x x", &SkinRecord::regGreat, 0},
      {"SelectSong_Modifier=0xFF8000", &SkinRecord::selectSongModifier, 0xFF8000},
      {"SelectSong_Modifier=12345", &SkinRecord::selectSongModifier, 2345},
      {"SelectSong_Modifier=", &SkinRecord::selectSongModifier, 0xFFFFFF},
      {"ShadowCr_Song=0x101010", &SkinRecord::shadowSong, 0x101010},
      {"ShadowCr_Course=0x202020", &SkinRecord::shadowCourse, 0x202020},
      {"ShadowCr_Title=0x303030", &SkinRecord::shadowTitle, 0x303030},
      {"FolderCr=0xABCDEF", &SkinRecord::folderNameColour, 0xABCDEF},
      {"FreezeMin=0x00FF00", &SkinRecord::freezeMin, 0x00FF00},
      {"FreezeMax=0x0000FF", &SkinRecord::freezeMax, 0x0000FF},
  };
  for (const Case& c : cases) {
    const SkinRecord skin = Read(std::string("[COLOURS]\n") + c.line + "\n");
    EXPECT_EQ(skin.*c.field, c.value) << c.line;
  }
  EXPECT_EQ(Read("[COLORS]\nRegGreat=0x123\n").regGreat, 0x123u);
}

TEST(SkinConfig, ListsKeepTheirFirstValuesAndCounts) {
  std::string combo = "ComboPerfect=";
  for (int i = 0; i < 40; ++i) combo += std::to_string(i + 1) + ",";
  // Stages= gives eight values for an array of six, so 7 and 8 are dropped; the later line then
  // replaces the 1 by 9. ComboPerfect= gives 40 and is cut at kMaxComboColours.
  const SkinRecord skin =
      Read("[COLOURS]\n" + combo + "\nComboGreat=0xFF0000,0x00FF00\nStages=1,2,3,4,5,6,7,8\nStages=9\n"
           "Folders=0x111111,0x222222,0x333333\nSongs=1\n");
  EXPECT_EQ(skin.comboPerfectCount, kMaxComboColours);
  EXPECT_EQ(skin.comboPerfect[31], 32u);
  EXPECT_EQ(skin.comboGreatCount, 2);
  EXPECT_EQ(skin.comboGreat[1], 0x00FF00u);
  // A second Stages= line overwrites only what it gives.
  EXPECT_EQ(skin.stageColours, (std::array<std::uint32_t, 6>{9, 2, 3, 4, 5, 6}));
  EXPECT_EQ(skin.folderColourCount, 3);
  EXPECT_EQ(skin.folderColours[2], 0x333333u);
  EXPECT_EQ(skin.songColourCount, 1);
  // Defaults: one colour each.
  const SkinRecord empty = Read("");
  EXPECT_EQ(empty.comboPerfectCount, 1);
  EXPECT_EQ(empty.comboPerfect[0], 0x0091FFu);
  EXPECT_EQ(empty.comboGreat[0], 0x0091FFu);
}

TEST(SkinConfig, PositionsAreClamped) {
  struct Case {
    const char* line;
    int SkinRecord::*field;
    int value;
  };
  // A panel top of 50 comes down to 10 and a left edge of 100 goes up to 242, while 3 and 300 are
  // within their limits and stay. An empty value leaves the default width, 140.
  const Case cases[] = {
      {"GamePlay_PanelTop=50", &SkinRecord::panelTop, 10},  {"GamePlay_PanelTop=3", &SkinRecord::panelTop, 3},
      {"GamePlay_ModLeft=100", &SkinRecord::modLeft, 242},  {"GamePlay_ModLeft=300", &SkinRecord::modLeft, 300},
      {"GamePlay_ModRight=500", &SkinRecord::modRight, 400}, {"GamePlay_ModRight=390", &SkinRecord::modRight, 390},
      {"GamePlay_ModWidth=10", &SkinRecord::modWidth, 50},  {"GamePlay_ModWidth=0x40", &SkinRecord::modWidth, 64},
      {"GamePlay_ModWidth=", &SkinRecord::modWidth, 140},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(std::string("[POSITIONS]\n") + c.line + "\n").*c.field, c.value) << c.line;
  }
  // The marker line itself is read for positions.
  EXPECT_EQ(Read("[POSITIONS] GamePlay_PanelTop=2\n").panelTop, 2);
}

TEST(SkinConfig, SectionsDecideWhatIsRead) {
  const SkinRecord skin = Read(
      "Author=Nobody\nRegPerfect=0x1\nGamePlay_PanelTop=1\n"  // before any marker: ignored
      "[CREDITS]\nAuthor=Jane Doe, 2026\nRegGreat=0x2\n"        // colours not read in credits
      "[POSITIONS]\nRegPerfect=0x3\nGamePlay_ModWidth=99\n"      // colours not read in positions
      "[COLOURS]\nGamePlay_PanelTop=4\nAuthor=Other\n");
  EXPECT_EQ(skin.author, "Jane Doe, 2026");
  EXPECT_EQ(skin.regPerfect, 0xFEFE56u);
  EXPECT_EQ(skin.regGreat, 0x02FB5Fu);
  EXPECT_EQ(skin.panelTop, 6);
  EXPECT_EQ(skin.modWidth, 99);
  // An author longer than 255 characters is cut, not refused.
  EXPECT_EQ(Read("[CREDITS]\nAuthor=" + std::string(300, 'a') + "\n").author.size(), 255u);
  EXPECT_EQ(Read("").author, "(Unknown)");
}

TEST(SkinConfig, WindowsLineEndsAndBrokenFiles) {
  EXPECT_EQ(Read("[COLOURS]\r\nRegPerfect=FF0000\r\n").regPerfect, 0xFF0000u);
  std::string garbage;
  // 131 is odd, so 256 steps in a row go through all byte values, zero and line ends among them;
  // 4096 bytes are sixteen such rounds. The reader has to get through them without losing the
  // values checked below.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  const SkinRecord broken = Read("[COLOURS]\nRegPerfect=\nSongs=,,,\n" + garbage + "\n[POSITIONS]\nGamePlay_ModLeft=x");
  EXPECT_EQ(broken.regPerfect, 0xFEFE56u);
  EXPECT_EQ(broken.modLeft, 242);  // "x" reads as hexadecimal 0, clamped
}

TEST(SkinConfig, SomeFieldsSurviveFromTheSkinBefore) {
  SkinRecord skin = Read("[COLOURS]\nFolders=0x10,0x20\nFreezeMin=0x111111\nFreezeMax=0x222222\nFolderCr=0x5\n"
                         "Songs=0x30\nRegPerfect=0x6\nShadowCr_Song=0x7\n");
  // The second text sets no field, so what is not a default below was carried over from the record
  // passed in.
  skin = Read("[COLOURS]\n", skin);
  EXPECT_EQ(skin.folderColourCount, 2);
  EXPECT_EQ(skin.folderColours[1], 0x20u);
  EXPECT_EQ(skin.freezeMin, 0x111111u);
  EXPECT_EQ(skin.freezeMax, 0x222222u);
  EXPECT_EQ(skin.folderNameColour, 5u);
  EXPECT_EQ(skin.songColourCount, 1);
  EXPECT_EQ(skin.regPerfect, 0xFEFE56u);
  EXPECT_EQ(skin.shadowSong, 0u);
  EXPECT_EQ(skin.stageHeaderX, 290);
  EXPECT_EQ(skin.songCourseTimeLimit, 60);
}

TEST(HoldColours, PulseBetweenFreezeMinAndMax) {
  const HoldColourTables tables = ComputeHoldColourTables(0x000000, 0xFF7000);
  // r = min(k, 15 - k) / 7
  EXPECT_EQ(tables.colours[0], 0x000000u);
  EXPECT_EQ(tables.colours[15], 0x000000u);
  EXPECT_EQ(tables.colours[7], 0xFF7000u);
  EXPECT_EQ(tables.colours[8], 0xFF7000u);
  // The divisions drop the remainder: 255 / 7 is 36 and 0x70 / 7 is 16, which gives 0x241000.
  EXPECT_EQ(tables.colours[1], static_cast<std::uint32_t>(255 / 7) << 16 | static_cast<std::uint32_t>(0x70 / 7) << 8);
  EXPECT_EQ(tables.colours[3], tables.colours[12]);
  EXPECT_EQ(tables.greys[0], 0x404040u);
  EXPECT_EQ(tables.greys[7], 0x707070u);
  // At k = 2 the ratio is 2/7, so the grey is five parts of 64 and two of 112: 544 / 7 = 77, or
  // 0x4D in all three channels.
  const std::uint32_t g = (64 * 5 + 112 * 2) / 7;
  EXPECT_EQ(tables.greys[2], g << 16 | g << 8 | g);
}

}  // namespace
}  // namespace kv
