// The one header fill: the folder scan's record and test play's, from the
// same song file, differ only in the fields the fill takes as parameters.
#include <gtest/gtest.h>

#include <string>

#include "library/kvr_format.h"
#include "library/song.h"
#include "library/song_header.h"

namespace kv {
namespace {

// One SongHeader is turned into two Song records by FillSongFromHeader, once with the fill for the
// folder scan and once with the fill for test play. The tests list the values in which the two may
// differ, then copy those across and compare the encoded records, so a difference in any other
// encoded field fails. Tempo and sample values come from tags appended case by case to the two
// fixed texts here.
const std::string kRequired = "#TITLE:Song;\n#ARTIST:Someone;\n#GAP:120;\n#BPM:150.4;\n";
const std::string kRest = "#CDTITLE:cd.png;\n#MD5:abc;\n#STATUS:NEW;\n#DISPLAYARTIST:x;\n#SINGLE:MANIAC:8:2;\n"
                          "#SOLO:BASIC:3:2;\n";

// Holds just the Song fields the two fills may set differently; one added here also has to be made
// equal before the encoded records are compared.
struct Fields {
  std::int32_t sampleStart;
  std::int32_t sampleLength;
  double bpm;
  std::int32_t minBpm;
  std::int32_t maxBpm;
  std::string genres;
};

// Fills the struct by position, so the order must follow its declaration: swapping the two int32
// tempos would still compile.
Fields Of(const Song& s) { return {s.sampleStart, s.sampleLength, s.bpm, s.minBpm, s.maxBpm, s.genres}; }

void Expect(const Fields& seen, const Fields& want, const std::string& what) {
  EXPECT_EQ(seen.sampleStart, want.sampleStart) << what;
  EXPECT_EQ(seen.sampleLength, want.sampleLength) << what;
  EXPECT_DOUBLE_EQ(seen.bpm, want.bpm) << what;
  EXPECT_EQ(seen.minBpm, want.minBpm) << what;
  EXPECT_EQ(seen.maxBpm, want.maxBpm) << what;
  EXPECT_EQ(seen.genres, want.genres) << what;
}

TEST(SongHeaderFillTest, ScanAndTestPlayDifferOnlyInTheFillsParameters) {
  struct Case {
    std::string tags;
    // The scan adds #GAP to a sample start written with "+": "+1" gives 1 + 120 = 121. It cuts
    // tempos to whole numbers, 180.7 to 180, and its bpm is the highest one. Without #GENRE the
    // group name stands in.
    Fields scan;
    // Test play leaves the gap out of a "+" start, keeps the start tempo as 150.4 and rounds the
    // range, so 180.7 gives 181 and 149.5 gives 150.
    Fields testPlay;
  } cases[] = {
      {"#SAMPLESTART:+1;\n#CHANGEBPM:4=180.7,8=75.2;\n#GENRE:A,B;\n",
       {121, 13000, 180, 75, 180, "|A||B|"}, {1, 15000, 150.4, 75, 181, ""}},
      {"#SAMPLESTART:2000;\n#SAMPLELENGTH:9000;\n", {2000, 9000, 150, 150, 150, "|Group|"}, {2000, 9000, 150.4, 150, 150, ""}},
      // A tempo list left open (no ";" after it) widens the header's range, not test play's.
      {"#CHANGEBPM:4=200.5", {0, 13000, 200, 150, 200, "|Group|"}, {0, 15000, 150.4, 150, 150, ""}},
      {"#CHANGEBPM:4=149.5;\n#SAMPLESTART:+0:01;\n", {1120, 13000, 150, 149, 150, "|Group|"},
       {1000, 15000, 150.4, 150, 150, ""}},
  };
  for (const Case& c : cases) {
    // The case's tags come last, so that a tempo list without its ";" really runs to the end of
    // the text.
    const KvrSongFile file(kRequired + kRest + c.tags);
    SongHeader header;
    ASSERT_TRUE(file.ReadHeader(header, "t.kvr", nullptr)) << c.tags;
    const SongTiming timing = file.HeaderTiming();
    Song scan;
    Song testPlay;
    FillSongFromHeader(header, "Group", scan, ScanHeaderFill());
    FillSongFromHeader(header, "Group", testPlay, TestPlayHeaderFill(timing));
    Expect(Of(scan), c.scan, "scan: " + c.tags);
    Expect(Of(testPlay), c.testPlay, "test play: " + c.tags);
    // With those fields made equal, the two records are the same byte for byte.
    testPlay.sampleStart = scan.sampleStart;
    testPlay.sampleLength = scan.sampleLength;
    testPlay.bpm = scan.bpm;
    testPlay.minBpm = scan.minBpm;
    testPlay.maxBpm = scan.maxBpm;
    testPlay.genres = scan.genres;
    EXPECT_EQ(EncodeSong(testPlay), EncodeSong(scan)) << c.tags;
    EXPECT_EQ(scan.title, "Song");
    // Slot 2 holds the level of the #SINGLE:MANIAC chart in kRest, and slot 11 that of its
    // #SOLO:BASIC chart.
    EXPECT_EQ(scan.feet[2], 8);
    EXPECT_EQ(scan.feet[11], 3);
    EXPECT_EQ(scan.newMark, kStatusNew);
    EXPECT_EQ(scan.hasDisplayArtist, 1);
  }
}

// The header is filled by hand, without a file. The scan copies -3 as it is and test play turns it
// into 0, while the positive level reaches slot 6 with both fills.
TEST(SongHeaderFillTest, NegativeFeetAreNoChartOnlyWhereTheFillSaysSo) {
  SongHeader header;
  header.feet[static_cast<std::size_t>(HeaderFeetSlot(0, 0))] = -3;
  header.feet[static_cast<std::size_t>(HeaderFeetSlot(1, 2))] = 4;
  const SongTiming timing;
  struct Case {
    HeaderFill fill;
    std::int32_t singleBasic;
  } cases[] = {
      {ScanHeaderFill(), -3},
      {TestPlayHeaderFill(timing), 0},
  };
  for (const Case& c : cases) {
    Song song;
    FillSongFromHeader(header, "Group", song, c.fill);
    EXPECT_EQ(song.feet[0], c.singleBasic);
    EXPECT_EQ(song.feet[6], 4);
  }
}

}  // namespace
}  // namespace kv
