// Reading .sm and .ssc files into song tags, timing and charts.
#include "library/sm_song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kv {
namespace {

// Small song texts go through ReadSmSong, and the tests look at what the returned SmSong holds:
// tags, song-wide timing, charts and the list of problems. The second argument is true only for
// the text that opens its charts with #NOTEDATA; the others put a whole chart into the fields of
// one #NOTES tag. A value that cannot be used does not stop the reading: it is left out and named
// in problems, and the rest is kept. ReadSmNumber, the check on a single number, is also tested
// alone.
constexpr const char* kSm =
    "#TITLE:Night \\: Day;\n#SUBTITLE:(Remix);\n#ARTIST:Me;\n#MUSIC:song.ogg;\n"
    "#OFFSET:-0.125;\n#BPMS:4.000=180,0.000=120;\n#STOPS:8=0.5;\n#DELAYS:12=0.25;\n"
    "#BGCHANGES:0=bg.png=1;\n#TITLE:Second title ignored;\n"
    "#NOTES:\n     dance-single:\n     Author:\n     Hard:\n     9:\n     0.1,0.2,0.3,0.4,0.5:\n"
    "1000\n0100\n0010\n0001\n,\n0000\n;\n"
    "#NOTES:dance-double::Easy:3:0,0,0,0,0:00000000;\n";

// The first #TITLE wins over the later one, and its escaped colon comes out as a plain ":" without
// ending the value.
TEST(SmSongFile, ReadsSongTagsTimingAndCharts) {
  const SmSong song = ReadSmSong(kSm, false);
  EXPECT_EQ(song.Tag("TITLE"), "Night : Day");
  EXPECT_EQ(song.Tag("SUBTITLE"), "(Remix)");
  EXPECT_EQ(song.Tag("MUSIC"), "song.ogg");
  EXPECT_FALSE(song.HasTag("BANNER"));
  EXPECT_DOUBLE_EQ(song.timing.offsetSeconds, -0.125);
  // The text lists 4.000=180 before 0.000=120, so finding beat 0 at index 0 proves that the list
  // is sorted and not kept in file order.
  ASSERT_EQ(song.timing.bpms.size(), 2u);
  EXPECT_DOUBLE_EQ(song.timing.bpms[0].beat, 0.0);  // sorted by beat
  EXPECT_DOUBLE_EQ(song.timing.bpms[1].value, 180.0);
  ASSERT_EQ(song.timing.stops.size(), 1u);
  EXPECT_DOUBLE_EQ(song.timing.stops[0].value, 0.5);
  ASSERT_EQ(song.timing.delays.size(), 1u);
  // Only the tag that was not used is named here; the repeated #TITLE is dropped without an entry.
  EXPECT_EQ(song.unusedTags, std::vector<std::string>{"BGCHANGES"});
  ASSERT_EQ(song.charts.size(), 2u);
  // The six fields are split at ":" and lose the blanks and line breaks around them, so "\n
  // Hard" reads as "Hard".
  const SmChart& hard = song.charts[0];
  EXPECT_EQ(hard.stepsType, "dance-single");
  EXPECT_EQ(hard.description, "Author");
  EXPECT_EQ(hard.difficulty, "Hard");
  EXPECT_EQ(hard.meter, 9);
  EXPECT_NE(hard.noteData.find("1000\n0100"), std::string::npos);
  EXPECT_EQ(hard.timing.bpms.size(), 2u);  // the song's timing
  EXPECT_EQ(song.charts[1].stepsType, "dance-double");
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(song.problems.empty()) << song.problems.front();
}

// Tags before the first #NOTEDATA belong to the song, and those after it to the chart it opens. A
// chart takes over the song's timing and replaces only the lists it writes itself.
TEST(SmSongFile, SscChartsWithTheirOwnTiming) {
  const char* text =
      "#VERSION:0.83;\n#TITLE:S;\n#BPMS:0=100;\n#OFFSET:0.5;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Medium;\n#METER:5;\n#NOTES:\n1000\n;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Challenge;\n#METER:12;\n"
      "#BPMS:0=150,16=75;\n#WARPS:4=2;\n#NOTES:\n0001\n;\n"
      "#NOTEDATA:;\n#STEPSTYPE:dance-single;\n#DIFFICULTY:Easy;\n";
  const SmSong song = ReadSmSong(text, true);
  ASSERT_EQ(song.charts.size(), 2u);
  // This chart has no timing tag of its own, so its tempo is the song's 100.
  EXPECT_FALSE(song.charts[0].ownTiming);
  EXPECT_DOUBLE_EQ(song.charts[0].timing.bpms[0].value, 100.0);
  EXPECT_EQ(song.charts[0].difficulty, "Medium");
  const SmChart& own = song.charts[1];
  EXPECT_TRUE(own.ownTiming);
  ASSERT_EQ(own.timing.bpms.size(), 2u);
  EXPECT_DOUBLE_EQ(own.timing.bpms[1].value, 75.0);
  ASSERT_EQ(own.timing.warps.size(), 1u);
  EXPECT_DOUBLE_EQ(own.timing.warps[0].value, 2.0);
  EXPECT_DOUBLE_EQ(own.timing.offsetSeconds, 0.5);  // lists it leaves out stay the song's
  EXPECT_EQ(own.meter, 12);
  // The third chart has no notes: left out and said so.
  ASSERT_EQ(song.problems.size(), 1u);
  EXPECT_NE(song.problems[0].find("#NOTEDATA without #NOTES"), std::string::npos);
  // Chart tags such as #WARPS and #METER, and also #VERSION, must not be reported as unused.
  EXPECT_TRUE(song.unusedTags.empty());
}

TEST(SmSongFile, BadValuesAreLeftOutAndNamed) {
  struct Case {
    const char* what;
    const char* text;
    std::size_t bpms;
    const char* problem;
  };
  // One bad item costs only itself: "0=abc,4=120" still yields the tempo at beat 4, hence a count
  // of 1. An #NOTES tag with three fields gives no chart but a problem that states the count.
  const Case cases[] = {
      {"not a number", "#BPMS:0=abc,4=120;", 1, "item \"0=abc\""},
      {"NaN", "#BPMS:0=nan;", 0, "item \"0=nan\""},
      {"infinity", "#BPMS:0=inf;", 0, "item \"0=inf\""},
      {"enormous", "#BPMS:0=1e300;", 0, "item \"0=1e300\""},
      {"no =", "#BPMS:0;", 0, "item \"0\""},
      {"empty items skipped quietly", "#BPMS:,0=120,;", 1, nullptr},
      {"negative kept for the warp rule", "#BPMS:0=120,4=-120;", 2, nullptr},
      {"a chart with too few fields", "#NOTES:dance-single:Hard:9;", 0, "has 3 fields, not 6"},
      {"missing ;", "#BPMS:0=120\n#TITLE:x;", 1, "has no \";\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SmSong song = ReadSmSong(c.text, false);
    EXPECT_EQ(song.timing.bpms.size(), c.bpms);
    // A null problem means that nothing may be reported; it must not reach find(), which needs a
    // real string.
    if (c.problem == nullptr) {
      EXPECT_TRUE(song.problems.empty());
    } else {
      ASSERT_FALSE(song.problems.empty());
      EXPECT_NE(song.problems[0].find(c.problem), std::string::npos) << song.problems[0];
    }
  }
}

TEST(SmSongFile, NumbersAsTheFilesWriteThem) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // The limit passed below is 1e9, so 1e3 is accepted as 1000 while 2e9 is refused. The whole text
  // has to be a number: a trailing "x" or a leading blank refuses it.
  const Case cases[] = {{"120", true, 120},   {"-0.25", true, -0.25}, {"+3", true, 3}, {"1e3", true, 1000},
                        {"", false, 0},       {"1.5x", false, 0},     {"nan", false, 0}, {"-inf", false, 0},
                        {"2e9", false, 0},    {" 1", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double value = -1;
    EXPECT_EQ(ReadSmNumber(c.text, 1e9, value), c.ok);
    // The value is compared only on success; what a refused text leaves in it is not fixed here.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
}

// The encoding is decided for each value and not for the whole file: the Latin-1 title and the
// UTF-8 artist stand in one text and both end as the same UTF-8 bytes.
TEST(SmSongFile, Latin1TextsBecomeUtf8) {
  const SmSong song = ReadSmSong("#TITLE:Caf\xe9;#ARTIST:Caf\xc3\xa9;", false);
  EXPECT_EQ(song.Tag("TITLE"), "Caf\xc3\xa9");
  EXPECT_EQ(song.Tag("ARTIST"), "Caf\xc3\xa9");
}

}  // namespace
}  // namespace kv
