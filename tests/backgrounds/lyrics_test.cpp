// The lyrics file: time tags, offsets, colour lines, display lines, the
// current line moving forward and the grow-in look.
#include "backgrounds/lyrics.h"
#include "backgrounds/lyrics_layer.h"

#include <sys/stat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Feeds small hand-written texts through the lyrics code one stage at a time: a time tag becomes
// milliseconds, a whole text becomes timed entries with their colours, a song time picks the
// current entry, and elapsed time gives the size, alpha and top it is drawn with. Most cases work
// in memory; the loading test builds real files, links and a pipe in a temporary folder. The
// percentage given with the text scales the colours while they are read, so the entries already
// hold the dimmed values.
TEST(LyricsTimeTag, TimesAndRejections) {
  struct Case {
    const char* line;
    // -1 means the tag is rejected. [1:02] is 1 * 60000 + 2 * 1000 = 62000, while [0:00] gives 1
    // instead of 0.
    std::int32_t ms;
  } cases[] = {
      {"[0:10.50]x", 10500}, {"[1:02]x", 62000}, {"[0:00]x", 1},     {"[00:01.5]x", 1500}, {"[ar:Someone]", -1},
      {"[ti:Title]", -1},    {"[-1:00]x", -1},   {"[1:]x", -1},      {"[1]x", -1},         {"[10.5]x", -1},
      {"[0:0", -1},          {"(0:05]x", 5000},  {"[0:01]]x", 1000}, {"[0:1a]x", -1},
  };
  for (const Case& c : cases) {
    std::size_t start = 0;
    EXPECT_EQ(ReadTimeTag(c.line, start), c.ms) << c.line;
  }
}

TEST(LyricsFile, LinesOffsetsAndColours) {
  Lyrics l;
  l.Read(
      "[ar:Artist]\n"
      "[0:05]first\r\n"
      "\n"
      "[offset:500]\n"
      "[0:10]second|two\n"
      "[COLOR]0xFF0000,00FF00,zz\n"
      "[offset:500]\n"
      "[0:10]third [0:20]tag\n"
      "[COLOUR]1\n"
      "[0:30]{c1}fourth\n",
      100);
  // Only the four lines opening with a time become entries; the artist, blank, offset and colour
  // lines add none.
  const auto& lines = l.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].time, 5000);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(lines[0].colours[0], 0xFFFFFFu);
  // Offsets add up and act only on the lines after them: 10000 - 500 = 9500 here, and 10000 - 1000
  // = 9000 for the next entry. Entries stay in file order even though their times now run
  // backwards.
  EXPECT_EQ(lines[1].time, 9500);
  EXPECT_EQ(lines[1].lineCount, 2);
  EXPECT_EQ(lines[2].time, 9000);
  // Only the tag at the start of a line is a time; a later one stays in the text.
  EXPECT_EQ(lines[2].text, "third [0:20]tag");
  EXPECT_EQ(lines[2].colours[0], 0xFF0000u);
  EXPECT_EQ(lines[2].colours[1], 0x00FF00u);
  EXPECT_EQ(lines[2].colours[2], 0u);             // a malformed value is black
  EXPECT_EQ(lines[2].colours[3], 0xFFFFFFu);      // not reached: kept
  EXPECT_EQ(lines[3].colours, lines[2].colours);  // one character changes nothing
}

TEST(LyricsFile, ColoursFollowTheBrightnessAndCrowdIntoTheLastEntry) {
  Lyrics l;
  l.Read("[COLOR]FF8040,1,2,3,4,5,6,7,8,9,A,B\n[0:01]x\n", 50);
  // The reader halves each channel and drops the fraction: FF is 255 and becomes 127 (7F), 80
  // becomes 40, 40 becomes 20.
  const auto& c = l.Lines().at(0).colours;
  EXPECT_EQ(c[0], 0x7F4020u);
  // Twelve values meet ten entries, so the tenth, eleventh and twelfth all land in entry 9 and the
  // last one, B, stays: 11 / 2 gives 5.
  EXPECT_EQ(c[9], 0x000005u);  // 0xB at half brightness
  Lyrics grey;
  grey.Read("[0:01]x\n", 80);
  // The default white is dimmed as well: 255 * 80 / 100 = 204, which is CC.
  EXPECT_EQ(grey.Lines().at(0).colours[5], 0xCCCCCCu);
}

TEST(LyricsFile, LongLinesAreCut) {
  Lyrics l;
  l.Read("[0:01]" + std::string(600, 'a') + "\n", 100);
  EXPECT_EQ(l.Lines().at(0).text.size(), kLyricTextMax);
}

TEST(LyricsFile, NameTakesLrcForTheLastThreeCharacters) {
  struct Case {
    const char* songFile;
    const char* lyricsFile;
  } cases[] = {
      {"song.kvr", "song.lrc"},
      {"Song.KVR", "Song.lrc"},  // the name keeps its case
      {"a.b.kvr", "a.b.lrc"},    // only the last three characters go
      {"kvr", "lrc"},
  };
  for (const Case& c : cases) EXPECT_EQ(LyricsFileName(c.songFile), c.lyricsFile) << c.songFile;
}

// The song's lyrics file is read only when it is a regular file inside the
// game folder: a pipe would never end, a link out reads the player's files.
TEST(LyricsFile, OnlyARegularFileInsideTheGameFolderIsRead) {
  namespace fs = std::filesystem;
  enum Kind { kPlain, kLinkInside, kLinkOutside, kPipe };
  const struct Case {
    const char* name;
    Kind kind;
    // Serves both as the expected return value and as the expected number of entries, since each
    // file holds a single line.
    int loaded;
  } cases[] = {{"plain", kPlain, 1}, {"link inside", kLinkInside, 1}, {"link outside", kLinkOutside, 0}, {"pipe", kPipe, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kv::testing::TempWorkingFolder folder;
    // A sibling of the working folder, so it lies outside the game folder and has to be removed
    // separately at the end of each case.
    const fs::path outside = folder.Path().string() + "_outside";
    fs::create_directories(outside);
    fs::create_directories("Songs/G/S");
    const std::string text = "[0:05]words\n";
    std::ofstream(outside / "l.lrc") << text;
    std::ofstream("Songs/G/other.lrc") << text;
    const fs::path lrc = "Songs/G/S/song.lrc";
    switch (c.kind) {
      case kPlain: std::ofstream(lrc) << text; break;
      // A relative link target is resolved from the folder of the link, so this leads to
      // Songs/G/other.lrc.
      case kLinkInside: fs::create_symlink("../other.lrc", lrc); break;
      case kLinkOutside: fs::create_symlink(outside / "l.lrc", lrc); break;
      // Nothing ever writes to this pipe, so a loader that opened it for plain reading would hang
      // the test instead of failing it.
      case kPipe: ASSERT_EQ(::mkfifo(lrc.c_str(), 0600), 0); break;
    }
    Lyrics lyrics;
    EXPECT_EQ(LoadLyrics(lyrics, "G", "S", "song.kvr", 100, false), c.loaded);
    EXPECT_EQ(lyrics.Lines().size(), static_cast<std::size_t>(c.loaded));
    fs::remove_all(outside);
  }
}

TEST(LyricsCurrentLine, MovesForwardOnly) {
  Lyrics l;
  l.Read("[0:01]a\n[0:02]b\n[0:03]c\n", 100);
  struct Step {
    double t;
    // The steps share one object and depend on their order: after 3000 has reached entry 2, going
    // back to 1500 still gives 2. A time before the first entry gives 0, and only an empty file
    // gives -1.
    int current;
  } steps[] = {{500, 0}, {1000, 0}, {2500, 1}, {3000, 2}, {1500, 2}, {9000, 2}};
  for (const Step& s : steps) EXPECT_EQ(l.CurrentAt(s.t), s.current) << s.t;
  Lyrics empty;
  EXPECT_EQ(empty.CurrentAt(1000), -1);
}

TEST(LyricsLook, SeveralLinesGrowAwayFromTheNearEdge) {
  struct Case {
    const char* name;
    int lines;
    int y;
    int top;
  } cases[] = {
      // Full size 27: one line stands from 356 on 370 whichever way it grows.
      {"one line at the bottom", 1, 370, 356},
      {"two lines at the bottom: the second where one line stands", 2, 370, 329},
      {"three lines at the bottom", 3, 370, 302},
      {"one line at the top", 1, 105, 91},
      {"two lines at the top: the first where one line stands", 2, 105, 91},
      {"two lines in the middle: centred", 2, 230, 203},
  };
  for (const Case& c : cases) {
    // At 1000 ms the text has its full size of 27. At the bottom each further line lifts the top
    // by 27 (356, 329, 302); at the top of the screen it stays at 91; in the middle two lines
    // start at 230 - 27 = 203.
    const LyricsLook look = LyricsLookAt(1000, c.lines, c.y, LyricsGrowthOn(c.y));
    EXPECT_EQ(look.top, c.top) << c.name;
  }
}

TEST(LyricsLook, GrowsInOver255Ms) {
  struct Case {
    double elapsed;
    int lines;
    int y;
    int size, alpha, top;
  } cases[] = {
      {100, 1, 370, 10, 10, 365}, {255, 1, 370, 27, 255, 356}, {1000, 2, 370, 27, 255, 343},
      {0, 1, 370, 0, 0, 370},     {254, 1, 105, 26, 26, 92},
  };
  for (const Case& c : cases) {
    // Without a growth argument the lines are centred on y. The size is elapsed * 27 / 255 cut to
    // a whole number, so 100 ms gives 10 and a top of 370 - 5 = 365. Alpha equals the size while
    // growing and jumps to 255 at 255 ms.
    const LyricsLook look = LyricsLookAt(c.elapsed, c.lines, c.y);
    EXPECT_EQ(look.size, c.size) << c.elapsed;
    EXPECT_EQ(look.alpha, c.alpha) << c.elapsed;
    EXPECT_EQ(look.top, c.top) << c.elapsed;
  }
  // Two display lines at full size on 370: tops 343 and 343 + 27 = 370.
  const std::vector<std::string_view> pieces = LyricPieces("one||two|");
  // Empty pieces, between two bars or after the last one, are dropped and take up no display line.
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[1], "two");
}

}  // namespace
}  // namespace kv
