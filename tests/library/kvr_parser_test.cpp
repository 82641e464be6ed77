// The header reader: tag rules, value cuts, time values, tempo ranges and
// malformed files.
#include <gtest/gtest.h>

#include <cfloat>
#include <fstream>
#include <string>

#include "common/log.h"
#include "library/kvr_parser.h"
#include "library/song.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// Ends with a newline so that a test can append more tag lines and have them start on a line of
// their own.
const std::string kRequired = "#TITLE:Song;\n#ARTIST:Someone;\n#GAP:120;\n#BPM:150;\n";

// Uses a new parser for every call, so nothing carries over between cases. The header is returned
// even when the text is refused, which lets tests check single tags without supplying the required
// ones; pass accepted to learn the verdict.
SongHeader Parse(const std::string& text, bool* accepted = nullptr) {
  KVRParser parser;
  bool ok = parser.parseText(text, "test.kvr");
  if (accepted) *accepted = ok;
  return parser.header();
}

TEST(KvrParserTest, RequiredTagsAloneAreAccepted) {
  bool ok = false;
  SongHeader h = Parse(kRequired, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(h.title, "Song");
  EXPECT_EQ(h.artist, "Someone");
  EXPECT_FLOAT_EQ(h.gap, 120.0f);
  EXPECT_FLOAT_EQ(h.minBpm, 150.0f);
  EXPECT_FLOAT_EQ(h.maxBpm, 150.0f);
  EXPECT_EQ(h.foundTags, kFoundRequired);
  for (int feet : h.feet) EXPECT_EQ(feet, 0);
}

// Swapping the '#' for an 'x' leaves the line and its value in place, so "xTITLE:Song;" shows that
// the name alone does not count as the tag. The flag starts out true, so the false has to come
// from the parser.
TEST(KvrParserTest, EachMissingRequiredTagRejects) {
  const char* tags[] = {"#TITLE:", "#ARTIST:", "#GAP:", "#BPM:"};
  for (const char* tag : tags) {
    std::string text = kRequired;
    text.replace(text.find(tag), 1, "x");
    bool ok = true;
    Parse(text, &ok);
    EXPECT_FALSE(ok) << tag;
  }
}

// A second line with the same tag overwrites the first value and does not upset the check for
// required tags.
TEST(KvrParserTest, RepeatedRequiredTagStillAccepted) {
  bool ok = false;
  SongHeader h = Parse(kRequired + "#BPM:160;\n#TITLE:Again;\n", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(h.title, "Again");
  EXPECT_FLOAT_EQ(h.maxBpm, 160.0f);
}

// The value is cut by position, not by searching for ';', so "Hello" without one loses its 'o'. A
// carriage return goes before the cut, or "Hello;\r" would keep its semicolon. The comment row has
// eight characters after "Hello;", which turn into spaces, and the cut leaves seven. The row with
// a NUL is cut first and ended at the NUL second; the other order would give "a".
TEST(KvrParserTest, TextValuesDropTheLastCharacter) {
  struct Case {
    std::string line;
    std::string title;
  } cases[] = {
      {"#TITLE:Hello;", "Hello"},
      {"#TITLE:Hello", "Hell"},
      {"#TITLE:Hello; // note", "Hello;       "},
      {"#TITLE:", ""},
      {"#TITLE:;", ""},
      {"xx #TITLE:Mid;", "Mid"},
      {"#TITLE:Hello;\r", "Hello"},
      {std::string("#TITLE:ab\0cd;", 13), "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.line + "\n").title, c.title) << c.line;
}

// At 1000 characters each value is longer than its field, and the kept size equals the width
// constant exactly, with no place taken off for a terminator.
TEST(KvrParserTest, TextFieldsAreCutToTheirWidths) {
  std::string longText(1000, 'a');
  std::string text = "#TITLE:" + longText + ";\n#ARTIST:" + longText + ";\n#FILE:" + longText + ";\n#MD5:" +
                     longText + ";\n#GENRE:" + longText + ";\n#CDTITLE:" + longText + ";\n#DISPLAYTITLE:" + longText +
                     ";\n#DISPLAYARTIST:" + longText + ";\n";
  SongHeader h = Parse(text);
  EXPECT_EQ(h.title.size(), kHeaderTitleWidth);
  EXPECT_EQ(h.artist.size(), kHeaderArtistWidth);
  EXPECT_EQ(h.musicFile.size(), kHeaderMusicFileWidth);
  EXPECT_EQ(h.md5.size(), kHeaderMd5Width);
  EXPECT_EQ(h.genre.size(), kHeaderGenreWidth);
  EXPECT_EQ(h.cdTitle.size(), kHeaderCdTitleWidth);
  EXPECT_EQ(h.displayTitle.size(), kHeaderDisplayWidth);
  EXPECT_EQ(h.displayArtist.size(), kHeaderDisplayWidth);
}

// Backslashes, commas and braces come through as written; the header holds the raw text, and
// splitting genres is left to FillSongFromHeader.
TEST(KvrParserTest, OptionalTextTags) {
  SongHeader h = Parse(kRequired +
                       "#FILE:music\\song.ogg;\n#GENRE:Pop,Rock;\n#CDTITLE:cd.png;\n#MD5:0123456789abcdef0123456789abcdef;\n"
                       "#DISPLAYTITLE:A{t.png}B;\n#DISPLAYARTIST:Z;\n");
  EXPECT_EQ(h.musicFile, "music\\song.ogg");
  EXPECT_EQ(h.genre, "Pop,Rock");
  EXPECT_EQ(h.cdTitle, "cd.png");
  EXPECT_EQ(h.md5, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(h.displayTitle, "A{t.png}B");
  EXPECT_EQ(h.displayArtist, "Z");
}

// A point or a colon makes the value seconds: "1:05.5" is 60000 + 5500 = 65500. Without either it
// is whole milliseconds, so "13000" stays 13000 and "1e999" stops at the 'e' and gives 1.
// "1.5e999" takes the seconds path, overflows and is held at INT32_MAX. Fractions of a millisecond
// are dropped, and text with no number gives 0.
TEST(KvrParserTest, TimeValues) {
  struct Case {
    const char* value;
    int ms;
  } cases[] = {
      {"1:05.5;", 65500}, {"2.5;", 2500}, {"13000;", 13000}, {"0:30;", 30000}, {"1.0005;", 1000},
      {";", 0},           {"-;", 0},      {"1e999;", 1}, {"1.5e999;", INT32_MAX}, {"99999999999999;", INT32_MAX},
      {"abc;", 0},        {"", 0},        {":;", 0},
  };
  for (const Case& c : cases) {
    // Checked directly and again through a tag line, so both ways of reading must agree.
    EXPECT_EQ(ReadTimeValue(c.value), c.ms) << c.value;
    SongHeader h = Parse(std::string("#SAMPLELENGTH:") + c.value + "\n");
    EXPECT_EQ(h.sampleLength, c.ms) << c.value;
  }
}

// The header keeps the offset and a flag, and the gap is added only in sampleStartMs: 120.9 loses
// its fraction, so 2500 + 120 = 2620.
TEST(KvrParserTest, RelativeSampleStartAddsTheWholeGap) {
  KVRParser parser;
  parser.parseText("#GAP:120.9;\n#SAMPLESTART:+2.5;\n", "t");
  EXPECT_EQ(parser.header().sampleStart, 2500);
  EXPECT_EQ(parser.header().sampleStartRelative, 1);
  EXPECT_EQ(parser.sampleStartMs(), 2620);
  // A later start without '+' must clear the relative flag too, otherwise the gap would be added
  // to the absolute 60000.
  parser.parseText("#GAP:120;\n#SAMPLESTART:+2.5;\n#SAMPLESTART:1:00;\n", "t");
  EXPECT_EQ(parser.header().sampleStartRelative, 0);
  EXPECT_EQ(parser.sampleStartMs(), 60000);
}

// A BPM line sets both ends of the range, while CHANGEBPM widens what is already there. Starting
// from 150, the items 180 and 75 give 75 to 180; with BPM last, both ends go back to 150.
TEST(KvrParserTest, TempoRangeDependsOnLineOrder) {
  SongHeader after = Parse("#BPM:150;\n#CHANGEBPM:64=180,128=75;\n");
  EXPECT_FLOAT_EQ(after.minBpm, 75.0f);
  EXPECT_FLOAT_EQ(after.maxBpm, 180.0f);
  SongHeader before = Parse("#CHANGEBPM:64=180,128=75;\n#BPM:150;\n");
  EXPECT_FLOAT_EQ(before.minBpm, 150.0f);
  EXPECT_FLOAT_EQ(before.maxBpm, 150.0f);
}

// Plain digits are read as decimal, so "90" is 90, but a value with hex letters or an 0x prefix is
// read as hex: "1A" is 26 and "1e5" is 0x1E5, not 100000. An item without '=' adds no tempo,
// whereas one with nothing after the '=' adds 0.
TEST(KvrParserTest, HeaderTempoItems) {
  struct Case {
    const char* list;
    std::vector<double> tempos;
  } cases[] = {
      {"0=1A;", {26}},
      {"0=0x10;", {16}},
      {"4=1e5;", {0x1E5}},
      {"4=FFFFFFF;", {0xFFFFFF}},
      {"4=180.5,8=90;", {180.5, 90}},
      {"180;", {}},
      {";", {}},
      {"4=;", {0}},
      {"=,=,", {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(HeaderTempos(c.list), c.tempos) << c.list;
}

// The marker furthest along in the text wins, even when two share a line. The last row shows that
// it is found in mid-line without its '#' or ';'.
TEST(KvrParserTest, StatusMarkers) {
  struct Case {
    std::string text;
    int status;
  } cases[] = {
      {"#STATUS:NEW;\n" + kRequired, kStatusNew},
      {kRequired + "#STATUS:NORMAL;\n", kStatusNormal},
      {"#STATUS:NEW; #STATUS:NORMAL;\n", kStatusNormal},
      {"#STATUS:NORMAL;\n#STATUS:NEW;\n", kStatusNew},
      {kRequired, kStatusNone},
      {"#TITLE:x; STATUS:NEW\n", kStatusNew},
  };
  for (const Case& c : cases) EXPECT_EQ(Parse(c.text).status, c.status) << c.text;
}

// A zero, an empty rating and a chart that is not listed all read as 0, so callers cannot tell
// them apart by the rating. Leading zeros are harmless: "04" is 4.
TEST(KvrParserTest, ChartLinesSetFeetRatings) {
  SongHeader h = Parse(
      "#SINGLE:BASIC:3:2468;\n#SINGLE:SMANIAC:12:2;\n#DOUBLE:MANIAC:7:2:4;\n#COUPLE:ANOTHER:5:2:8;\n"
      "#SOLO:MANIAC:9:CD;\n#SINGLE:ANOTHER:0:24;\n#SINGLE:MANIAC::24;\n#SOLO:BASIC:04:2;\n");
  EXPECT_EQ(h.ChartFeet(0), 3);
  EXPECT_EQ(h.ChartFeet(1), 0);
  EXPECT_EQ(h.ChartFeet(2), 0);
  EXPECT_EQ(h.ChartFeet(3), 12);
  EXPECT_EQ(h.ChartFeet(6), 7);
  EXPECT_EQ(h.ChartFeet(9), 5);
  // ChartFeet leaves out the fourth COUPLE slot, so SOLO starts at 11 here but at 12 in the
  // 16-slot array. SOLO MANIAC is therefore 13 in one numbering and 14 in the other.
  EXPECT_EQ(h.ChartFeet(11), 4);
  EXPECT_EQ(h.ChartFeet(13), 9);
  EXPECT_EQ(h.feet[2 * 4 + 1], 5);   // COUPLE ANOTHER in the 16-slot form
  EXPECT_EQ(h.feet[3 * 4 + 2], 9);   // SOLO MANIAC
}

TEST(KvrParserTest, CommentsAreBlankedBeforeTagsAreSeen) {
  bool ok = true;
  SongHeader h = Parse("//#TITLE:Hidden;\n#ARTIST:A;\n#GAP:0;\n#BPM:1;\n", &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(h.title, "");
  // The "//" in the address starts a comment as well: the ten characters from there on become
  // spaces, and the usual cut of the last one leaves nine.
  EXPECT_EQ(Parse("#FILE:http://x/y.ogg;\n").musicFile, "http:" + std::string(9, ' '));
}

TEST(KvrParserTest, MalformedTextNeverCrashes) {
  std::string junk;
  // 7919 is odd, so the low byte runs through all 256 values, control characters and NUL included.
  for (int i = 0; i < 5000; ++i) junk += static_cast<char>((i * 7919) % 256);
  std::string colons(2000, ':');
  std::string tags = "#TITLE:#ARTIST:#GAP:#BPM:#CHANGEBPM:#SAMPLESTART:+#SAMPLELENGTH:";
  const std::string cases[] = {
      "", junk, colons, tags, std::string(100000, 'A'), "#GAP:1e999;\n#BPM:-;\n#CHANGEBPM:1e999=1e999,-=-;\n",
      "#CHANGEBPM:" + std::string(100000, '='), std::string("#TITLE:\0\0\0;", 11), "#SAMPLESTART:+",
      "#SINGLE:BASIC:99999999999999999999:", "\r\r\r\n\n\n",
  };
  for (const std::string& text : cases) {
    KVRParser parser;
    parser.parseText(text, "junk");
    EXPECT_LE(parser.header().title.size(), kHeaderTitleWidth);
    // Written as two comparisons so that NaN fails as well as both infinities.
    EXPECT_TRUE(parser.header().gap <= FLT_MAX && parser.header().gap >= -FLT_MAX);
  }
  SongHeader h = Parse("#GAP:1e999;\n#BPM:-;\n");
  EXPECT_FLOAT_EQ(h.gap, FLT_MAX);
  EXPECT_FLOAT_EQ(h.minBpm, 0.0f);
}

TEST(KvrParserTest, FilesFromDisk) {
  testing::TempWorkingFolder folder;
  {
    // Binary mode keeps the "\r\n" pairs as written on every platform, and the inner scope closes
    // the file before it is parsed.
    std::ofstream out("Song.KVR", std::ios::binary);
    out << "#TITLE:Disk;\r\n#ARTIST:A;\r\n#GAP:1;\r\n#BPM:2;\r\n";
  }
  { std::ofstream empty("empty.kvr"); }
  KVRParser parser;
  EXPECT_TRUE(parser.parseFile("song.kvr"));  // resolved ignoring case
  EXPECT_EQ(parser.header().title, "Disk");
  EXPECT_FALSE(parser.parseFile("missing.kvr"));
  // A failed open must also clear the header, or "Disk" from the previous file would still show.
  EXPECT_EQ(parser.header().title, "");
  EXPECT_FALSE(parser.parseFile("empty.kvr"));
  EXPECT_FALSE(parser.parseFile("."));
}

// The log folder is process-wide state, so it is set before LogStart and put back to "." at the
// end; otherwise later tests would point at this temporary folder. The expected strings span two
// lines, which also checks that the message directly follows the call line.
TEST(KvrParserTest, LogLines) {
  testing::TempWorkingFolder folder;
  LogSetFolder(folder.Path().string());
  LogStart(0);
  KVRParser parser;
  parser.parseFile("nope.kvr");
  { std::ofstream out("partial.kvr"); out << "#TITLE:x;\n"; }
  parser.parseFile("partial.kvr");
  LogDisable();
  std::ifstream in(folder.Path() / kLogFileName);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("parseFile('nope.kvr')\nKVRParser::parseFile - Error accessing 'nope.kvr'\n"), std::string::npos);
  EXPECT_NE(log.find("parseFile('partial.kvr')\n'partial.kvr' is missing some non-optional tags\n"), std::string::npos);
  LogSetFolder(".");
}

// Notes have to be switched on before parsing and come out in line order. The missing ARTIST, GAP
// and BPM tags add none, hence exactly two.
TEST(KvrParserTest, AuthorNotes) {
  KVRParser parser;
  parser.collectAuthorNotes(true);
  parser.parseText("#TITLE:NoSemicolon\n#SINGLE:BASIC:0:24;\n", "t");
  ASSERT_EQ(parser.authorNotes().size(), 2u);
  EXPECT_NE(parser.authorNotes()[0].find("does not end in ';'"), std::string::npos);
  EXPECT_NE(parser.authorNotes()[1].find("rating 0"), std::string::npos);
}

// The tempos 150, 180.7 and 75.2 give a range whose ends lose their fractions, 75 and 180. "+1"
// has no point, so it is 1 ms and the start becomes 120 + 1 = 121. The length is 13000 although no
// tag sets it, and feet uses the ChartFeet numbering, with SOLO BASIC at 11.
TEST(KvrParserTest, FillSongFromHeader) {
  KVRParser parser;
  parser.parseText(kRequired + "#CHANGEBPM:4=180.7,8=75.2;\n#GENRE:A,B;\n#SAMPLESTART:+1;\n#SINGLE:MANIAC:8:2;\n"
                   "#SOLO:BASIC:3:2;\n#DISPLAYTITLE:x;\n",
                   "t");
  Song song;
  FillSongFromHeader(parser.header(), "Group", song);
  EXPECT_EQ(song.title, "Song");
  EXPECT_EQ(song.minBpm, 75);
  EXPECT_EQ(song.maxBpm, 180);
  EXPECT_DOUBLE_EQ(song.bpm, 180.0);
  EXPECT_EQ(song.genres, "|A||B|");
  EXPECT_EQ(song.sampleStart, 121);
  EXPECT_EQ(song.sampleLength, 13000);
  EXPECT_EQ(song.feet[2], 8);
  EXPECT_EQ(song.feet[11], 3);
  EXPECT_EQ(song.hasDisplayTitle, 1);
  EXPECT_EQ(song.hasDisplayArtist, 0);
  Song plain;
  KVRParser noGenre;
  noGenre.parseText(kRequired, "t");
  FillSongFromHeader(noGenre.header(), "Group", plain);
  // With no genre tag, the group name passed in stands in for the genre.
  EXPECT_EQ(plain.genres, "|Group|");
}

}  // namespace
}  // namespace kv
