// Step statistics: song length, arrow/jump/off-beat/freeze figures and the
// radar values, worked out by hand for small charts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/log.h"
#include "library/kvr_format.h"
#include "library/song.h"
#include "library/step_statistics.h"
#include "library/step_text.h"
#include "tests/library/temp_folder.h"

namespace kv {
namespace {

// The tempo comes before the pad flag here, the other way round from AnalyseSteps. At the default
// 120 BPM a plain digit is an eighth of 250 ms.
ChartStatistics Steps(const std::string& steps, double bpm = 120, bool twoPads = false, StatisticsTempo tempo = {}) {
  return AnalyseSteps(steps, twoPads, bpm, tempo);
}

// Lengths follow from 125 ms per sixteenth: "2468" is four eighths, 1000 ms, while "(2222)" is
// four sixteenths, 500 ms. Characters that are no steps, as in "2x y2", take no time. With one
// pad, reading ends at the colon, so "2222:22222222" gives four arrows; with two pads the length
// is still that of the first half.
TEST(StepStatisticsTest, FiguresOfSmallCharts) {
  struct Case {
    const char* steps;
    bool twoPads;
    int lengthMs;
    // Counts steps rather than panels: "1" is a jump and adds one here and one to jumps. The step
    // that ends a freeze is not counted, so "8!8000008" has one arrow.
    int arrows;
    int jumps;
    int offbeatSteps;
    // Each off-beat step in these charts weighs 1.5: "2468" has two, at sixteenths 2 and 6, which
    // gives 3.
    double offbeatWeight;
    // Time from the held step to the one that releases it: in "8!8000008" that is sixteenth 0 to
    // 12, 12 * 125 = 1500 ms.
    double freezeMs;
  } cases[] = {
      // 32 eighth notes at 120 BPM: 125 ms per sixteenth.
      {"22222222222222222222222222222222", false, 8000, 32, 0, 16, 24, 0},
      {"2468", false, 1000, 4, 0, 2, 3, 0},
      {"1", false, 250, 1, 1, 0, 0, 0},
      {"(2222)", false, 500, 4, 0, 3, 4.5, 0},
      {"<24>8", false, 500, 2, 1, 1, 1.5, 0},
      {"8!8000008", false, 1750, 1, 0, 0, 0, 1500},
      {"7!8", false, 250, 1, 1, 0, 0, 0},
      {"2222:22222222", true, 1000, 8, 4, 4, 6, 0},
      {"2222:22222222", false, 1000, 4, 0, 2, 3, 0},
      {"2x y2", false, 500, 2, 0, 1, 1.5, 0},
      {"0000", false, 1000, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ChartStatistics s = Steps(c.steps, 120, c.twoPads);
    EXPECT_EQ(s.songLengthMs, c.lengthMs) << c.steps;
    EXPECT_EQ(s.arrows, c.arrows) << c.steps;
    EXPECT_EQ(s.jumps, c.jumps) << c.steps;
    EXPECT_EQ(s.offbeatSteps, c.offbeatSteps) << c.steps;
    EXPECT_DOUBLE_EQ(s.offbeatWeight, c.offbeatWeight) << c.steps;
    EXPECT_DOUBLE_EQ(s.freezeMs, c.freezeMs) << c.steps;
  }
}

// Worked by hand. Stream is arrows / 6.4, voltage is (arrows - jumps) / 5.8,
// air is jumps and freeze is seconds held, each per 90 s of song; chaos is
// the off-beat weight per arrow out of 75, whatever the length.
TEST(StepStatisticsTest, RadarValues) {
  struct Case {
    const char* steps;
    double stream, voltage, air, freeze, chaos;
  } cases[] = {
      // 32 eighths, 8 s, 16 of them off the beat (weight 24): 90 s is 11.25
      // times the song. Stream 32 / 6.4 * 11.25 = 56.25, voltage
      // 32 / 5.8 * 11.25 = 62.069, chaos 24 * 75 / 32 = 56.25.
      {"22222222222222222222222222222222", 56.25, 62.068966, 0, 0, 56.25},
      // One freeze held 1.5 s in a song of 1.75 s (90 s is 51.43 times it):
      // stream 1 / 6.4 * 51.43 = 8.036, voltage 1 / 5.8 * 51.43 = 8.867,
      // freeze 1.5 * 51.43 = 77.143.
      {"8!8000008", 8.035714, 8.866995, 0, 77.142857, 0},
      // Four jumps in 1 s (90 s is 90 times it): stream 4 / 6.4 * 90 = 56.25,
      // no voltage (every arrow is a jump), air 4 * 90 = 360; the second and
      // fourth are off the beat (1.5 each): chaos 3 * 75 / 4 = 56.25.
      {"1111", 56.25, 0, 360, 0, 56.25},
      // Two arrows in 0.5 s (180 times), the second off the beat (weight
      // 1.5): stream 2 / 6.4 * 180 = 56.25, voltage 2 / 5.8 * 180 = 62.069,
      // chaos 1.5 * 75 / 2 = 56.25.
      {"2x y2", 56.25, 62.068966, 0, 0, 56.25},
  };
  for (const Case& c : cases) {
    const ChartStatistics s = Steps(c.steps);
    EXPECT_NEAR(s.radar[0], c.stream, 1e-5) << c.steps;
    EXPECT_NEAR(s.radar[1], c.voltage, 1e-5) << c.steps;
    EXPECT_NEAR(s.radar[2], c.air, 1e-5) << c.steps;
    EXPECT_NEAR(s.radar[3], c.freeze, 1e-5) << c.steps;
    EXPECT_NEAR(s.radar[4], c.chaos, 1e-5) << c.steps;
  }
}

TEST(StepStatisticsTest, TempoChangesAndStops) {
  StatisticsTempo change;
  // Positions are in sixteenths, so 8 is the fifth eighth: four eighths at 120 BPM take 1000 ms
  // and four at 60 BPM take 2000 ms.
  change.changes = {{8, 60}};
  EXPECT_EQ(Steps("22222222", 120, false, change).songLengthMs, 1000 + 2000);

  StatisticsTempo stop;
  stop.stops = {{4, 500}};
  EXPECT_EQ(Steps("22222222", 120, false, stop).songLengthMs, 2000 + 500);
  // A stop while a freeze is held lengthens the freeze.
  StatisticsTempo held;
  // The freeze runs from sixteenth 0 to 6, 750 ms, and the stop at 2 falls inside it.
  held.stops = {{2, 500}};
  ChartStatistics s = Steps("8!8008", 120, false, held);
  EXPECT_DOUBLE_EQ(s.freezeMs, 750 + 500);
  // A stop past the last step is never passed.
  StatisticsTempo late;
  late.stops = {{100, 500}};
  EXPECT_EQ(Steps("2222", 120, false, late).songLengthMs, 1000);
  // The second pad's stops do not lengthen the song again.
  EXPECT_EQ(Steps("2222:2222", 120, true, stop).songLengthMs, 1500);
}

TEST(StepStatisticsTest, BrokenTemposGiveFiniteFigures) {
  // Used as they are, 0 would divide by zero and 1e-308 would push 60000 / bpm beyond the range of
  // a double.
  const double bpms[] = {0, -120, 1e308, 1e-308};
  for (double bpm : bpms) {
    ChartStatistics s = Steps("2222!2222", bpm);
    for (double v : s.radar) EXPECT_TRUE(std::isfinite(v)) << bpm;
  }
}

TEST(StepStatisticsTest, BrokenStopsGiveFiniteFigures) {
  // Besides values that are not finite, this has pairs that are finite alone: 1e308 + 1e308
  // overflows a double to infinity.
  const std::vector<std::vector<NumberPair>> stops = {
      {{4, INFINITY}}, {{4, -INFINITY}}, {{4, NAN}}, {{4, 1e308}, {8, 1e308}}, {{4, -1e308}, {8, 1e308}}};
  for (const auto& list : stops) {
    StatisticsTempo tempo;
    tempo.stops = list;
    const ChartStatistics s = Steps("2222!2222(2222)2222", 120, false, tempo);
    for (double v : s.radar) EXPECT_TRUE(std::isfinite(v)) << list[0].value;
  }
  Song song;
  // The chart header searched for is built from this rating, so it must equal the 1 in the text.
  // The tag's 1e999 is beyond a double's range.
  song.feet[0] = 1;
  analyseSongText("#BPM:120;\n#FREEZE:4=1e999;\n#SINGLE:BASIC:1:2222!2222;\n", song);
  for (double v : song.radar[0]) EXPECT_TRUE(std::isfinite(v));
}

TEST(StepStatisticsTest, HugeStopsAndTemposAreHeldToTheirLimits) {
  struct Case {
    const char* tempoTags;
    double freezeMs;  // of "8!8000008" (a freeze held from 0 to 12)
    double lengthMs;
    std::size_t notes;
  } cases[] = {
      {"#BPM:120;", 1500, 1750, 0},
      // A stop is held to ten minutes: two of them add 1 200 000 ms.
      {"#BPM:120;#FREEZE:2=1e308,4=1e308;", 1201500, 1201750, 2},
      {"#BPM:120;#FREEZE:2=1e999;", 601500, 601750, 1},
      {"#BPM:120;#FREEZE:2=-1e308;", 1500, 1750, 1},
      // 1e-300 BPM is held to 1 BPM: 15 s a sixteenth, so the freeze (12
      // sixteenths) is 180 s and the song (14) 210 s.
      {"#BPM:1e-300;", 180000, 210000, 1},
      // 4 sixteenths at 120 BPM (500 ms), then 8 (10 for the song) at 1 BPM.
      {"#BPM:120;#CHANGEBPM:4=1e-300;", 500 + 120000, 500 + 150000, 1},
      // 1e308 BPM is held to 100 000 BPM: 0.15 ms a sixteenth.
      {"#BPM:1e308;", 1.8, 2.1, 1},
  };
  for (const Case& c : cases) {
    const std::string text = std::string(c.tempoTags) + "#SINGLE:BASIC:1:8!8000008;";
    const StatisticsTempo tempo = KvrSongFile(text).HeaderTiming();
    EXPECT_EQ(TempoLimitNotes(tempo).size(), c.notes) << c.tempoTags;
    Song song;
    song.bpm = 120;
    song.feet[0] = 1;
    std::vector<ChartStatistics> results;
    analyseSongText(text, song, &results);
    ASSERT_EQ(results.size(), 1u) << c.tempoTags;
    EXPECT_TRUE(results[0].found) << c.tempoTags;
    EXPECT_NEAR(results[0].freezeMs, c.freezeMs, 1e-6) << c.tempoTags;
    EXPECT_EQ(song.songLength, static_cast<std::int32_t>(std::lround(c.lengthMs))) << c.tempoTags;
    for (double v : song.radar[0]) EXPECT_TRUE(std::isfinite(v)) << c.tempoTags;
  }
}

TEST(StepStatisticsTest, AnalyseChartFailures) {
  Song song;
  song.bpm = 120;
  double radar[kRadarCount] = {9, 9, 9, 9, 9};
  StatisticsTempo tempo;
  struct Case {
    const char* text;
  } cases[] = {
      {"#SINGLE:BASIC:05:2468;"},  // the header is built from the stored number
      {"#SINGLE:BASIC:5:2468"},    // no end
      {"#SINGLE:BASIC:5:0000;"},   // no arrows
      {"#SINGLE:BASIC:5:!2!4;"},   // only freeze markers
      {""},
  };
  const ChartKey key = StatisticsKey(0, 5);
  for (const Case& c : cases) {
    EXPECT_FALSE(analyseChart(KvrSongFile(c.text).StatisticsChart(key), "#SINGLE:BASIC:5:", false, radar, song, tempo))
        << c.text;
    EXPECT_DOUBLE_EQ(radar[0], 9.0);
  }
  EXPECT_TRUE(analyseChart(KvrSongFile("#SINGLE:BASIC:5:2468;").StatisticsChart(key), "#SINGLE:BASIC:5:", false,
                           radar, song, tempo));
  EXPECT_EQ(song.songLength, 1000);
  EXPECT_DOUBLE_EQ(radar[0], 56.25);  // 4 arrows / 6.4, per 90 s of a 1 s song
}

TEST(StepStatisticsTest, AChartsOwnTimingIsCounted) {
  StatisticsTempo songTempo;
  songTempo.startBpm = 120;
  SongTiming own;
  own.startBpm = 60;
  struct Case {
    std::optional<SongTiming> ownTiming;
    std::int32_t lengthMs;
  } cases[] = {
      {std::nullopt, 1000},
      {own, 2000},
  };
  for (const Case& c : cases) {
    ChartSteps chart;
    chart.found = chart.terminated = true;
    chart.steps = "2468";
    chart.ownTiming = c.ownTiming;
    Song song;
    double radar[kRadarCount] = {};
    ASSERT_TRUE(analyseChart(chart, "#SINGLE:BASIC:5:", false, radar, song, songTempo));
    EXPECT_EQ(song.songLength, c.lengthMs);
  }
}

TEST(StepStatisticsTest, AnalyseSongFromFile) {
  testing::TempWorkingFolder folder;
  LogSetFolder(folder.Path().string());
  LogStart(0);
  {
    std::ofstream out("song.kvr");
    out << "#TITLE:T;\n#SINGLE:MANIAC:9:2222;\n#BPM:120;\n#CHANGEBPM:0=60;\n"
           "#SINGLE:BASIC:3:22222222222222222222222222222222; // 32\n"
           "#DOUBLE:BASIC:4:2222:2222;\n#COUPLE:BASIC:2:22:2222;\n";
  }
  Song song;
  song.title = "T";
  song.bpm = 120;
  song.feet[0] = 3;
  song.feet[2] = 9;   // stands before "#CHANGEBPM:", so it is not found
  song.feet[4] = 4;
  song.feet[8] = 2;
  analyseSong("song.kvr", song);
  LogDisable();
  // The tempo change at 0 applies from the first step: 60 BPM.
  // 32 arrows / 6.4 = 5 in 16 s: 5 * 90 / 16 = 28.125.
  EXPECT_DOUBLE_EQ(song.radar[0][0], 28.125);
  EXPECT_DOUBLE_EQ(song.radar[2][0], 0.0);
  EXPECT_GT(song.radar[4][0], 0.0);
  EXPECT_GT(song.radar[8][0], 0.0);
  EXPECT_EQ(song.songLength, 1000);  // the COUPLE chart, analysed last: its first half
  std::ifstream in(folder.Path() / kLogFileName);
  std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(log.find("song.kvr...\n"), std::string::npos);
  EXPECT_NE(log.find("Analysing steps: #SINGLE:MANIAC:9:\ncould not find stepset...#SINGLE:MANIAC:9:\n"),
            std::string::npos);
  EXPECT_NE(log.find("Results for T (#SINGLE:BASIC:3:)...\n"
                     "Song Length in seconds.... approx 16.00\n"
                     "Max Combo possible........   32\n"
                     "Total number of jumps.....    0\n"
                     "Offbeat steps.............   16 (24)\n"
                     "Approx. time in freezes... 0.0 sec\n"
                     "28.12,31.03,0.00,0.00,56.25,\n"),
            std::string::npos)
      << log;
  LogSetFolder(".");
  Song missing;
  missing.feet[0] = 1;
  analyseSong("nothing.kvr", missing);
  EXPECT_EQ(missing.songLength, 0);
}

TEST(StepStatisticsTest, StartTempoIsTheFilesBpm) {
  Song song;
  song.bpm = 200;  // the record keeps the whole-number maximum
  song.feet[0] = 1;
  std::vector<ChartStatistics> results;
  analyseSongText("#BPM:150.5;\n#CHANGEBPM:64=200;\n#SINGLE:BASIC:1:2222;\n", song, &results);
  ASSERT_EQ(results.size(), 1u);
  // 8 sixteenths at 150.5 BPM: 8 * 15000 / 150.5 = 797.3 ms.
  EXPECT_EQ(results[0].songLengthMs, 797);
  Song noBpm;
  noBpm.bpm = 120;
  noBpm.feet[0] = 1;
  analyseSongText("#SINGLE:BASIC:1:2222;\n", noBpm);
  EXPECT_EQ(noBpm.songLength, 1000);
}

TEST(StepStatisticsTest, MalformedStepsNeverCrash) {
  std::string junk;
  // 131 is odd, so each run of 256 characters contains every byte value once, zero included.
  for (int i = 0; i < 20000; ++i) junk += static_cast<char>((i * 131) % 256);
  // The explicit length keeps the zero byte inside the last string, and the split literal stops
  // "\0" and "4" from being read as one octal escape.
  const std::string cases[] = {junk, std::string(5000, '!'), std::string(5000, ':'), std::string(5000, '<'),
                               "!!!!8", "8!", ">>>>2", std::string(100000, '{') + "2", std::string("2\0" "4", 3)};
  for (const std::string& steps : cases) {
    for (bool twoPads : {false, true}) {
      ChartStatistics s = Steps(steps, 150, twoPads);
      for (double v : s.radar) EXPECT_TRUE(std::isfinite(v));
    }
  }
}

}  // namespace
}  // namespace kv
