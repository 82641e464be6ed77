// Step statistics of pack charts with delays, warps and tempo changes
// between their rows: the figures worked out by hand as the stage plays the
// chart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/sm_format.h"
#include "library/song.h"
#include "library/song_header.h"
#include "library/step_statistics.h"

namespace kv {
namespace {

// Two measures, one row a beat: taps at beats 0, 1, 2 and 3 (one column
// each), a hold in column 0 from beat 4 to beat 6, nothing at beat 7.
constexpr const char* kNotes = "1000\n0100\n0010\n0001\n,\n2000\n0000\n3000\n0000\n";

ChartStatistics Analyse(const std::string& timing) {
  const std::string text = "#TITLE:Stats;#OFFSET:0;" + timing + "\n#NOTES:dance-single::Easy:4::\n" + kNotes + ";\n";
  const SmSongFile file(text, false);
  SongHeader header;
  EXPECT_TRUE(file.ReadHeader(header, "stats.sm", nullptr));
  Song song;
  FillSongFromHeader(header, "Pack", song);
  std::vector<ChartStatistics> results;
  AnalyseSongFile(file, song, &results);
  EXPECT_EQ(results.size(), 1u);
  return results.empty() ? ChartStatistics{} : results.front();
}

TEST(SmStatistics, DelaysAndWarpsAsTheStagePlaysThem) {
  struct Case {
    const char* what;
    const char* timing;
    int lengthMs;
    int arrows;
    double freezeMs;
  };
  // 120 BPM: 500 ms a beat, 8 beats in all; the hold is 2 beats.
  const Case cases[] = {
      {"plain", "#BPMS:0=120;", 4000, 5, 1000},
      {"a delay before the first row", "#BPMS:0=120;#DELAYS:0=0.5;", 4500, 5, 1000},
      {"a warp from the first row", "#BPMS:0=120;#WARPS:0=1;", 3500, 4, 1000},
      {"a delay between the taps", "#BPMS:0=120;#DELAYS:2=0.5;", 4500, 5, 1000},
      {"a delay on the hold's first row: before its head", "#BPMS:0=120;#DELAYS:4=0.5;", 4500, 5, 1000},
      {"a delay inside the hold", "#BPMS:0=120;#DELAYS:5=0.5;", 4500, 5, 1500},
      {"a delay on the hold's end row: held through", "#BPMS:0=120;#DELAYS:6=0.5;", 4500, 5, 1500},
      {"a stop on the hold's first row: held through", "#BPMS:0=120;#STOPS:4=0.25;", 4250, 5, 1250},
      {"a stop on the hold's end row: after it", "#BPMS:0=120;#STOPS:6=0.25;", 4250, 5, 1000},
      // Beats 1 to 3 take no time: the taps at 1 and 2 are not played.
      {"a warp over two taps", "#BPMS:0=120;#WARPS:1=2;", 3000, 3, 1000},
      // The hold's head is jumped over: neither it nor its end counts.
      {"a warp over the hold's head", "#BPMS:0=120;#WARPS:4=1;", 3500, 4, 0},
      {"a warp inside the hold", "#BPMS:0=120;#WARPS:5=0.5;", 3750, 5, 750},
      // The stop inside the warp is skipped with it.
      {"a stop inside a warp", "#BPMS:0=120;#WARPS:1=2;#STOPS:2=1;", 3000, 3, 1000},
      // 0.5 s at 120 BPM is a beat: beats 1 to 2 are jumped over.
      {"a negative stop", "#BPMS:0=120;#STOPS:1=-0.5;", 3500, 4, 1000},
      // 6.5 beats at 500 ms and 1.5 at 250, though no row stands at 6.5.
      {"a tempo change between rows", "#BPMS:0=120,6.5=240;", 3625, 5, 1000},
      // The hold: beat 4 to 5 at 500 ms, 5 to 6 at 250 ms.
      {"a tempo change inside the hold", "#BPMS:0=120,5=240;", 3250, 5, 750},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ChartStatistics s = Analyse(c.timing);
    EXPECT_TRUE(s.found);
    EXPECT_EQ(s.songLengthMs, c.lengthMs);
    EXPECT_EQ(s.arrows, c.arrows);
    EXPECT_EQ(s.jumps, 0);
    EXPECT_DOUBLE_EQ(s.freezeMs, c.freezeMs);
  }
}

TEST(SmStatistics, RadarOfAChartWithADelay) {
  // 5 arrows in 4.5 s: stream 5 / 6.4 per 90 s = 15.625; voltage 5 / 5.8 per
  // 90 s; freeze 1.5 s held per 90 s = 30; every step on a beat: no chaos.
  const ChartStatistics s = Analyse("#BPMS:0=120;#DELAYS:5=0.5;");
  EXPECT_DOUBLE_EQ(s.radar[0], 15.625);
  EXPECT_NEAR(s.radar[1], 5 / 5.8 * 20, 1e-9);
  EXPECT_DOUBLE_EQ(s.radar[2], 0.0);
  EXPECT_DOUBLE_EQ(s.radar[3], 30.0);
  EXPECT_DOUBLE_EQ(s.radar[4], 0.0);
}

}  // namespace
}  // namespace kv
