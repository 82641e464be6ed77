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

ChartStatistics Steps(const std::string& steps, double bpm = 120, bool twoPads = false, StatisticsTempo tempo = {}) {
  return AnalyseSteps(steps, twoPads, bpm, tempo);
}

TEST(StepStatisticsTest, FiguresOfSmallCharts) {
  struct Case {
    const char* steps;
    bool twoPads;
    int lengthMs;
    int arrows;
    int jumps;
    int offbeatSteps;
    double offbeatWeight;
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

TEST(StepStatisticsTest, RadarValues) {
  ChartStatistics s = Steps("22222222222222222222222222222222");
  EXPECT_DOUBLE_EQ(s.radar[0], 32 * 0.15625 * 90000.0 / 8000);
  EXPECT_DOUBLE_EQ(s.radar[1], 32 * 0.1724137931034483 * 90000.0 / 8000);
  EXPECT_DOUBLE_EQ(s.radar[2], 0.0);
  EXPECT_DOUBLE_EQ(s.radar[3], 0.0);
  EXPECT_DOUBLE_EQ(s.radar[4], 24 * 75.0 / 32);  // not scaled by the length

  ChartStatistics freezes = Steps("8!8000008");
  EXPECT_DOUBLE_EQ(freezes.radar[4], 0.0);
  EXPECT_GT(freezes.radar[3], 0.0);
  EXPECT_DOUBLE_EQ(freezes.radar[3], 1.5 * 90000.0 / 1750);

  ChartStatistics jumps = Steps("1111");
  EXPECT_DOUBLE_EQ(jumps.radar[2], 4 * 90000.0 / 1000);
  EXPECT_DOUBLE_EQ(jumps.radar[1], 0.0);
}

TEST(StepStatisticsTest, TempoChangesAndStops) {
  StatisticsTempo change;
  change.changes = {{8, 60}};
  EXPECT_EQ(Steps("22222222", 120, false, change).songLengthMs, 1000 + 2000);

  StatisticsTempo stop;
  stop.stops = {{4, 500}};
  EXPECT_EQ(Steps("22222222", 120, false, stop).songLengthMs, 2000 + 500);
  // A stop while a freeze is held lengthens the freeze.
  StatisticsTempo held;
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
  const double bpms[] = {0, -120, 1e308, 1e-308};
  for (double bpm : bpms) {
    ChartStatistics s = Steps("2222!2222", bpm);
    for (double v : s.radar) EXPECT_TRUE(std::isfinite(v)) << bpm;
  }
}

TEST(StepStatisticsTest, BrokenStopsGiveFiniteFigures) {
  const std::vector<std::vector<NumberPair>> stops = {
      {{4, INFINITY}}, {{4, -INFINITY}}, {{4, NAN}}, {{4, 1e308}, {8, 1e308}}, {{4, -1e308}, {8, 1e308}}};
  for (const auto& list : stops) {
    StatisticsTempo tempo;
    tempo.stops = list;
    const ChartStatistics s = Steps("2222!2222(2222)2222", 120, false, tempo);
    for (double v : s.radar) EXPECT_TRUE(std::isfinite(v)) << list[0].value;
  }
  Song song;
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
      {"#BPM:120;#FREEZE:2=1e308,4=1e308;", 1500 + 2 * kMaxStatisticsStopMs, 1750 + 2 * kMaxStatisticsStopMs, 2},
      {"#BPM:120;#FREEZE:2=1e999;", 1500 + kMaxStatisticsStopMs, 1750 + kMaxStatisticsStopMs, 1},
      {"#BPM:120;#FREEZE:2=-1e308;", 1500, 1750, 1},
      // 1e-300 BPM is held to the lowest tempo: 15 s per sixteenth.
      {"#BPM:1e-300;", 12 * 60000.0 / kMinStatisticsBpm / 4, 14 * 60000.0 / kMinStatisticsBpm / 4, 1},
      {"#BPM:120;#CHANGEBPM:4=1e-300;", 500 + 8 * 60000.0 / kMinStatisticsBpm / 4,
       500 + 10 * 60000.0 / kMinStatisticsBpm / 4, 1},
      {"#BPM:1e308;", 12 * 60000.0 / kMaxStatisticsBpm / 4, 14 * 60000.0 / kMaxStatisticsBpm / 4, 1},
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
  EXPECT_DOUBLE_EQ(radar[0], 4 * 0.15625 * 90);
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
  EXPECT_DOUBLE_EQ(song.radar[0][0], 32 * 0.15625 * 90000.0 / 16000);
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
  EXPECT_EQ(results[0].songLengthMs, static_cast<int>(8 * 60000.0 / 150.5 / 4));
  Song noBpm;
  noBpm.bpm = 120;
  noBpm.feet[0] = 1;
  analyseSongText("#SINGLE:BASIC:1:2222;\n", noBpm);
  EXPECT_EQ(noBpm.songLength, 1000);
}

TEST(StepStatisticsTest, MalformedStepsNeverCrash) {
  std::string junk;
  for (int i = 0; i < 20000; ++i) junk += static_cast<char>((i * 131) % 256);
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
